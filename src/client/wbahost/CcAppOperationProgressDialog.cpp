// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppOperationProgressDialog.h"

#include <QAbstractButton>
#include <QMessageBox>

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
