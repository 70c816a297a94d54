// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QDialog>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace Ui
{
class FaultCourier;
} // namespace Ui

/**
 * faultcourier's one window: tells the user that the program crashed, takes a description and
 * sends the minidump with it over HTTPS, or not. Owns the minidump from its start. Main thread.
 */
class FaultCourier : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FaultCourier)

public:
    /** An upload that makes no progress for this long has failed. */
    static constexpr int kDefaultStallTimeoutMs = 60000;
    /**
     * An upload not done after this long, plus a second for each kSlowUploadBytesPerSecond of the
     * report, has failed, however it progresses.
     */
    static constexpr int kDefaultUploadTimeoutMs = 10 * 60000;
    static constexpr qint64 kSlowUploadBytesPerSecond = 16 * 1024;

    FaultCourier(const QString& dumpPath, const QString& url, const QString& appPath, const QString& appName,
        const QString& appVersion, const QString& appPlatform, const QString& os, const QString& faultModule,
        const QString& crashAddress);
    ~FaultCourier() override;

    /** How long an upload may go without progress before it counts as failed. */
    void setStallTimeout(int milliseconds);
    /** How long an upload may take in all, besides the time its size is given, before it counts as failed. */
    void setUploadTimeout(int milliseconds);

public slots:
    /** Escape or the window's close button: the report is dropped and nothing is restarted. */
    void reject() override;
    void send();
    void onSendingDone();
    void onSendingFailed();
    void onSendingProgress(qlonglong done, qlonglong total);

private slots:
    void on_dontSendButton_clicked();
    void on_sendButton_clicked();

private:
    QString createReportZip();
    QByteArray writeDetailsXml() const;
    void finishAndQuit();
    void deleteReportFiles();
    void setSending(bool sending);

    std::unique_ptr<Ui::FaultCourier> m_ui;
    QString m_dumpPath;
    QUrl m_url;
    QString m_appPath;
    QString m_appName;
    QString m_appVersion;
    QString m_appPlatform;
    QString m_os;
    QString m_faultModule;
    QString m_crashAddress;
    QString m_zipPath;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stallTimer;
    QTimer m_uploadTimer;
    int m_uploadTimeoutMs = kDefaultUploadTimeoutMs;
};
