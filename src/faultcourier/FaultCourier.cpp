// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "faultcourier/FaultCourier.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStyle>
#include <QTimer>

#include "faultcourier/CrashReportDetails.h"
#include "faultcourier/CrashReportPackage.h"
#include "ui_FaultCourier.h"

namespace
{
// The form never gets narrower than this, whatever its contents ask for.
constexpr int kMinimumWidth = 370;

// The form's height follows its contents; the user never resizes it.
void fixSizeToContents(QDialog* dialog)
{
    // Clears the bounds of the previous fixed size, then activates the layout so the size hint
    // counts widgets that were just shown or hidden.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog->layout()->activate();
    QSize size = dialog->sizeHint();
    size.setWidth(qMax(size.width(), kMinimumWidth));
    dialog->setFixedSize(size);
}

bool isSuccessStatus(const QNetworkReply* reply)
{
    // Qt reports no error for a redirect, which would take a report that never arrived for a sent one.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply with no status reads as 0 and fails. Example: a 302 comes with NoError but falls
    // outside 200–299, so it counts as not sent.
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}
} // namespace

FaultCourier::FaultCourier(const QString& dumpPath, const QString& url, const QString& appPath, const QString& appName,
    const QString& appVersion, const QString& appPlatform, const QString& os, const QString& faultModule,
    const QString& crashAddress)
    : m_ui(std::make_unique<Ui::FaultCourier>())
    , m_dumpPath(dumpPath)
    , m_url(url, QUrl::TolerantMode)
    , m_appPath(appPath)
    , m_appName(appName)
    , m_appVersion(appVersion)
    , m_appPlatform(appPlatform)
    , m_os(os)
    , m_faultModule(faultModule)
    , m_crashAddress(crashAddress)
{
    m_ui->setupUi(this);
    m_ui->progressBar->hide();

    setWindowTitle(m_appName);
    setWindowIcon(QIcon(QStringLiteral(":/icons/reporter.ico")));
    m_ui->topLabel->setText(
        tr("An internal error occurred.<br>%1 needs to be restarted for further use.").arg(m_appName));
    m_ui->restartCheckBox->setText(tr("Restart %1 automatically").arg(m_appName));
    // With no program path there is nothing to restart, so the box is hidden and unchecked, and
    // finishAndQuit starts nothing.
    const bool canRestart = !m_appPath.isEmpty();
    m_ui->restartCheckBox->setChecked(canRestart);
    m_ui->restartCheckBox->setVisible(canRestart);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The label's width sets both sides of the icon.
    const int iconSize = m_ui->iconLabel->width();
    m_ui->iconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSize, iconSize));

    fixSizeToContents(this);

    // The report names the system family; the title only the program.
    const int blank = m_os.indexOf(QLatin1Char(' '));
    // Example: os "Debian 12" gives blank 6 and "Tavora (Debian)", while an os with no blank is
    // added whole. This must stay after setWindowTitle and the label texts, which use the plain
    // name.
    m_appName += QStringLiteral(" (") + (blank < 0 ? m_os : m_os.left(blank)) + QLatin1Char(')');

    // The request is built once, and send adds the content type on each attempt.
    m_request = QNetworkRequest(m_url);

    // A server that takes the report and never answers, or stops taking it half way, must not
    // keep the user waiting with both buttons disabled.
    // Nor may one that sends a byte now and then keep them waiting for ever.
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(kDefaultStallTimeoutMs);
    m_uploadTimer.setSingleShot(true);
    // Neither timer restarts itself. The stall timer restarts only through progress signals, and
    // the upload timer never does, so it bounds the whole upload.
    for (QTimer* timer : {&m_stallTimer, &m_uploadTimer}) {
        connect(timer, &QTimer::timeout, this, [this]() {
            if (m_reply) {
                // Ends the reply with an error: its finished signal takes the failure path.
                m_reply->abort();
            }
        });
    }
}

FaultCourier::~FaultCourier() = default;

void FaultCourier::setStallTimeout(int milliseconds)
{
    m_stallTimer.setInterval(milliseconds);
}

void FaultCourier::setUploadTimeout(int milliseconds)
{
    m_uploadTimeoutMs = milliseconds;
}

void FaultCourier::reject()
{
    // An upload still under way has nobody left to report to.
    m_stallTimer.stop();
    m_uploadTimer.stop();
    if (m_reply) {
        // Disconnecting first keeps the finished signal of the abort from reaching onSendingDone,
        // which would show the failure box on a closing window. It also stops late progress from
        // restarting the stall timer.
        disconnect(m_reply, nullptr, this, nullptr);
        disconnect(m_reply, nullptr, &m_stallTimer, nullptr);
        m_reply->abort();
    }
    hide();
    // Closing drops the report for good, so the dump goes too.
    deleteReportFiles();
    QDialog::reject();
}

void FaultCourier::send()
{
    // The zip is built only on the first attempt. A failure clears m_zipPath, so a retry rebuilds
    // it with the description as it stands then.
    if (m_zipPath.isEmpty()) {
        m_zipPath = createReportZip();
        if (m_zipPath.isEmpty()) {
            // With no zip there is nothing to send; the dump is deleted and the program quits,
            // restarting the crashed one if asked.
            finishAndQuit();
            return;
        }
    }
    // The report holds the program's memory: it travels encrypted or not at all.
    if (m_url.scheme() != QLatin1String("https") || m_url.host().isEmpty()) {
        onSendingFailed();
        return;
    }
    // A zip that cannot be read still yields a form, with an empty zipfile field.
    const QByteArray body = CrashReportPackage::formBody(CrashReportPackage::readWholeFile(m_zipPath));

    // Each attempt gets a new manager, parented to the dialog.
    auto* manager = new QNetworkAccessManager(this);
    m_request.setHeader(QNetworkRequest::ContentTypeHeader, CrashReportPackage::formContentType());
    m_reply = manager->post(m_request, body);
    connect(m_reply, &QNetworkReply::finished, this, &FaultCourier::onSendingDone);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &FaultCourier::onSendingProgress);
    // Bytes of the answer arriving count as progress too.
    connect(m_reply, &QNetworkReply::downloadProgress, &m_stallTimer, qOverload<>(&QTimer::start));
    m_stallTimer.start();
    // A large report over a slow line gets the time its size needs.
    const qint64 forSize = body.size() / kSlowUploadBytesPerSecond * 1000;
    m_uploadTimer.start(
        static_cast<int>(std::min<qint64>(m_uploadTimeoutMs + forSize, std::numeric_limits<int>::max())));
}

void FaultCourier::onSendingDone()
{
    m_stallTimer.stop();
    m_uploadTimer.stop();
    m_ui->progressBar->setValue(m_ui->progressBar->maximum());
    // From the finished signal, the sender is the reply. A direct call falls back to m_reply, and
    // with neither the send counts as failed.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        reply = m_reply;
    }
    if (!reply || !isSuccessStatus(reply)) {
        onSendingFailed();
        return;
    }
    finishAndQuit();
}

void FaultCourier::onSendingFailed()
{
    QMessageBox::warning(
        this, tr("Error"), tr("Failed to send the report.<br>Check your Internet connection."), QMessageBox::Ok);
    // Only the zip is removed; the dump stays so that Send can build a new zip and try again.
    if (!m_zipPath.isEmpty()) {
        QFile::remove(m_zipPath);
        m_zipPath.clear();
    }
    setSending(false);
}

void FaultCourier::onSendingProgress(qlonglong done, qlonglong total)
{
    // The timer restarts only while it is running, so progress that arrives after the reply has
    // ended cannot start it again.
    if (m_stallTimer.isActive()) {
        m_stallTimer.start();
    }
    // A total of 0 means the size is unknown, and the bar keeps its last range instead of getting
    // a maximum of 0.
    if (total == 0) {
        return;
    }
    m_ui->progressBar->setMaximum(static_cast<int>(total));
    m_ui->progressBar->setValue(static_cast<int>(done));
}

void FaultCourier::on_dontSendButton_clicked()
{
    finishAndQuit();
}

void FaultCourier::on_sendButton_clicked()
{
    m_ui->progressBar->setValue(m_ui->progressBar->minimum());
    setSending(true);
    // Queued to the event loop so the disabled buttons and the progress bar are drawn before the
    // zip is written, which blocks.
    QTimer::singleShot(0, this, &FaultCourier::send);
}

QString FaultCourier::createReportZip()
{
    return CrashReportPackage::createZip(m_dumpPath, writeDetailsXml());
}

QByteArray FaultCourier::writeDetailsXml() const
{
    CrashReportDetails details;
    details.appName = m_appName;
    details.appVersion = m_appVersion;
    details.appPlatform = m_appPlatform;
    details.os = m_os;
    details.description = m_ui->plainTextEdit->toPlainText();
    details.faultModule = m_faultModule;
    details.crashAddress = m_crashAddress;
    return CrashReportPackage::detailsXml(details);
}

void FaultCourier::finishAndQuit()
{
    deleteReportFiles();
    if (m_ui->restartCheckBox->isChecked() && !m_appPath.isEmpty()) {
        // Detached, the restarted program outlives the reporter, which quits on the next line.
        QProcess::startDetached(m_appPath, {});
    }
    QCoreApplication::quit();
}

void FaultCourier::deleteReportFiles()
{
    // Every path that ends the dialog comes through here (sent, not sent, closed, or no zip), so
    // the dump never outlives the reporter.
    if (QFile::exists(m_dumpPath)) {
        QFile::remove(m_dumpPath);
    }
    if (!m_zipPath.isEmpty()) {
        QFile::remove(m_zipPath);
        m_zipPath.clear();
    }
}

void FaultCourier::setSending(bool sending)
{
    m_ui->progressBar->setVisible(sending);
    m_ui->sendButton->setEnabled(!sending);
    m_ui->dontSendButton->setEnabled(!sending);
    m_ui->plainTextEdit->setReadOnly(sending);
    // Showing or hiding the progress bar changes the height the form needs.
    fixSizeToContents(this);
}
