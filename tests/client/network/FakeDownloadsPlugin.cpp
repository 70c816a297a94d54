// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A downloads plug-in for the loader's tests, built once per flaw it shows: a good one, one
// without the export, one whose entry is null and one that names no module.
#include <QtGlobal>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadModule.h"
#include "corelink/DownloadsPluginEntry.h"

namespace
{
class NamedModule : public AbstractDownloadModule
{
public:
    explicit NamedModule(const QString& name)
        : m_name(name)
    {
    }

    QString name() const override
    {
        return m_name;
    }

    bool supportsUrl(const QUrl& /*url*/) const override
    {
        return true;
    }

    std::unique_ptr<AbstractDownload> createDownload(
        qint64 /*id*/, const QSharedPointer<AbstractNetworkAccessChief>& /*chief*/, QObject* /*parent*/) override
    {
        return nullptr;
    }

private:
    QString m_name;
};

class Entry : public DownloadsPluginEntry
{
public:
    QVector<QString> moduleNames() override
    {
#ifdef FAKE_PLUGIN_NO_NAMES
        return {};
#else
        return {QStringLiteral("first"), QStringLiteral("second")};
#endif
    }

    std::unique_ptr<AbstractDownloadModule> createModule(
        const QString& name, const QByteArray& settings, QObject* parent) override
    {
        auto module = std::make_unique<NamedModule>(name);
        module->setParent(parent);
        module->setProperty("settingsGiven", !settings.isEmpty());
        return module;
    }
};
} // namespace

#if defined(FAKE_PLUGIN_NULL_ENTRY)
extern "C" Q_DECL_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int /*version*/)
{
    return nullptr;
}
#elif !defined(FAKE_PLUGIN_NO_EXPORT)
extern "C" Q_DECL_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int version)
{
    static Entry entry;
    return version == 1 ? &entry : nullptr;
}
#endif
