// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/FakeDownloadsPlugin.h"

#include <QVariant>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadModule.h"
#include "corelink/DownloadsPluginEntry.h"

namespace
{
// A module that claims every URL yet never creates a download; only its name tells modules apart.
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
        // Always null, so no download from this plug-in ever runs.
        return nullptr;
    }

private:
    QString m_name;
};

class Entry : public DownloadsPluginEntry
{
public:
    explicit Entry(bool withNames)
        : m_withNames(withNames)
    {
    }

    QVector<QString> moduleNames() override
    {
        if (!m_withNames) {
            return {};
        }
        return {QStringLiteral("first"), QStringLiteral("second")};
    }

    // The module takes the parent it is given. settingsGiven records whether settings were
    // non-empty, and the probe program prints this as settings=0 or 1.
    std::unique_ptr<AbstractDownloadModule> createModule(
        const QString& name, const QByteArray& settings, QObject* parent) override
    {
        auto module = std::make_unique<NamedModule>(name);
        module->setParent(parent);
        module->setProperty("settingsGiven", !settings.isEmpty());
        return module;
    }

private:
    bool m_withNames;
};
} // namespace

// The function-local static is built on the first call only, so withNames from any later call in
// the same process is ignored.
DownloadsPluginEntry* fakeDownloadsPluginEntry(bool withNames)
{
    static Entry entry(withNames);
    return &entry;
}
