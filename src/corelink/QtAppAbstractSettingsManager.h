// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "corelink/CorelinkExport.h"

using QtStringsPairVector = QVector<QPair<QString, QString>>;

// Declares the pair vector to the meta-type system so it can be held in a QVariant; the
// constructor also registers it by name, which queued signals such as valuesChanged need in order
// to copy their arguments.
Q_DECLARE_METATYPE(QtStringsPairVector)

/** A store of named text values that announces its changes. One thread. */
class CORELINK_EXPORT QtAppAbstractSettingsManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppAbstractSettingsManager)

public:
    explicit QtAppAbstractSettingsManager(QObject* parent = nullptr);

    virtual QString value(const QString& name) const = 0;
    virtual QString defaultValue(const QString& name) const = 0;
    virtual bool contains(const QString& name) const = 0;
    virtual QStringList names() const = 0;
    virtual QtStringsPairVector values() const = 0;
    virtual void remove(const QString& name) = 0;
    /** Writes pending changes to storage. */
    virtual bool sync() = 0;

signals:
    void allValuesChanged(QString source);
    void valuesChanged(QtStringsPairVector v, QString source);

public slots:
    // source defaults to an empty QString, so a caller that gives none passes an empty source;
    // both arguments are taken by value, as a queued invocation copies them anyway.
    virtual void setValues(QtStringsPairVector v, QString source = QString()) = 0;
    virtual void resetToDefaults() = 0;
};
