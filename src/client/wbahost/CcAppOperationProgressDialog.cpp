// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppOperationProgressDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include "client/settings/AppInfo.h"
#include "ui_CcAppOperationProgressDialog.h"

namespace
{
constexpr qlonglong kUnknownTotal = -1;
constexpr int kPercent = 100;
} // namespace

CcAppOperationProgressDialog::CcAppOperationProgressDialog(QWidget* parent)
    : AbstractCcAppOperationProgressDialog(parent)
    , m_ui(std::make_unique<Ui::CcAppOperationProgressDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(productName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CcAppOperationProgressDialog::~CcAppOperationProgressDialog() = default;

void CcAppOperationProgressDialog::onProgressChanged(qlonglong done, qlonglong maximum)
{
    const int wanted = maximum == kUnknownTotal ? 0 : kPercent;
    if (wanted != m_maximum) {
        m_maximum = wanted;
        m_ui->progressBar->setRange(0, wanted);
    }
    // A known total of 0 or less gives no share to show: the value stays as it is.
    if (maximum <= 0) {
        return;
    }
    // Outside the range (more done than announced) the bar would ignore the value anyway.
    const double share = static_cast<double>(done) * kPercent / static_cast<double>(maximum);
    if (share < 0 || share > kPercent) {
        return;
    }
    const int value = static_cast<int>(share);
    if (value != m_ui->progressBar->value()) {
        m_ui->progressBar->setValue(value);
    }
}

void CcAppOperationProgressDialog::onWaitingForOtherInstallation(bool waiting)
{
    if (waiting == m_waiting) {
        return;
    }
    m_waiting = waiting;
    QLabel* label = m_ui->label;
    QProgressBar* bar = m_ui->progressBar;
    if (waiting) {
        // A full bar would say that the work is almost done while it has not begun.
        m_ownText = label->text();
        m_ownValue = bar->value();
        label->setText(tr("<html><head/><body><p>Another installation is in progress. Waiting for it to "
                          "finish...</p></body></html>"));
        bar->setRange(0, 0);
        return;
    }
    label->setText(m_ownText);
    bar->setRange(0, m_maximum);
    bar->setValue(m_ownValue);
}

void CcAppOperationProgressDialog::reject()
{
    auto* question = new QMessageBox(QMessageBox::Question, productName(),
        tr("Are you sure you want to cancel the installation?"), QMessageBox::Yes | QMessageBox::No, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::buttonClicked, this, [this, question](QAbstractButton* button) {
        if (question->standardButton(button) == QMessageBox::Yes) {
            emit abortRequested();
        }
    });
    question->open();
}
