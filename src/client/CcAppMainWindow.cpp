// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppMainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMovie>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include "client/MainWindowResources.h"
#include "client/SystemTrayAvailability.h"
#include "client/settings/AppInfo.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaWebView.h"
#include "platform/AbstractRegisteredWindowMessages.h"
#include "wba/EngineInfo.h"

namespace
{
const QString kShutdownMessage = QStringLiteral("2AEC75D0-AEBB-4E51-BAC2-9BEA60836B77");
const QString kGeometryKey = QStringLiteral("MainWindowGeometry");
constexpr int kMinimumWidth = 420;
constexpr int kMinimumHeight = 768;
} // namespace

CcAppMainWindow::CcAppMainWindow(const QSharedPointer<CcAppWbaCore>& core,
    std::unique_ptr<AbstractRegisteredWindowMessages> windowMessages, QWidget* parent)
    : AbstractCcAppMainWindow(parent)
    , m_core(core)
    , m_windowMessages(std::move(windowMessages))
{
    initMainWindowResources();
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(2 * kMinimumWidth, kMinimumHeight);

    onPrimaryScreenChanged(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &CcAppMainWindow::onPrimaryScreenChanged);

    auto* loading = new QLabel(this);
    loading->resize(2 * kMinimumWidth, kMinimumHeight);
    loading->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(QStringLiteral(":/loading.gif"), QByteArray(), loading);
    loading->setMovie(movie);
    movie->start();
    setCentralWidget(loading);

    // A second instance finds the running one by this exact title.
    setWindowTitle(productName());
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // The browser's window becomes a child of this one.
    setAttribute(Qt::WA_NativeWindow);
    watchWindowMessages();

    const QString geometry = QSettings().value(kGeometryKey).toString();
    if (!geometry.isEmpty()) {
        restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
    }
    setMouseTracking(true);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CcAppMainWindow::saveGeometrySetting);
    // Qt's stand-in session management closes every window at log-out, and this one refuses to
    // close, which would cancel the log-out: the program shuts down instead.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &CcAppMainWindow::onSessionEnding);
    m_tray = new SystemTrayAvailability(this);
    connect(m_tray, &SystemTrayAvailability::availabilityChanged, this, &CcAppMainWindow::onTrayAvailabilityChanged);

    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    connect(fileMenu->addAction(tr("&Exit")), &QAction::triggered, this, &CcAppMainWindow::shutdownRequested);
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    connect(helpMenu->addAction(tr("&About")), &QAction::triggered, this, &CcAppMainWindow::showAbout);
}

CcAppMainWindow::~CcAppMainWindow() = default;

void CcAppMainWindow::createWebView()
{
    if (m_webView) {
        return;
    }
    m_webView = new CcAppWbaWebView(m_core, this);
    connect(m_webView, &CcAppWbaWebView::ready, this, &CcAppMainWindow::onWbaViewReady);
    connect(m_webView, &CcAppWbaWebView::readyToClose, this, &CcAppMainWindow::readyToClose);
    m_webView->resize(size());
    m_webView->hide();
    m_webView->setMouseTracking(true);
    const WBA::EngineInfo engine = m_core ? m_core->engineInfo() : WBA::EngineInfo();
    m_webView->createBrowser(webUiStartUrl(engine));
}

CcAppWbaWebView* CcAppMainWindow::webView() const
{
    return m_webView;
}

void CcAppMainWindow::prepareToClose()
{
    if (m_webView) {
        m_webView->prepareToClose();
        return;
    }
    emit readyToClose();
}

void CcAppMainWindow::onSessionEnding()
{
    m_sessionEnding = true;
    emit shutdownRequested();
}

void CcAppMainWindow::onWbaViewReady()
{
    // Deletes the loading animation.
    setCentralWidget(m_webView);
    m_webView->show();
    emit ready();
}

void CcAppMainWindow::onPrimaryScreenChanged(QScreen* screen)
{
    if (!screen) {
        return;
    }
    QSize minimum = minimumSize();
    const QSize available = screen->availableSize();
    bool lowered = false;
    if (available.height() < minimum.height()) {
        minimum.setHeight(available.height());
        lowered = true;
    }
    if (available.width() < minimum.width()) {
        minimum.setWidth(available.width());
        lowered = true;
    }
    if (lowered) {
        setMinimumSize(minimum);
    }
}

void CcAppMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        emit activeStateChanged(isActiveWindow());
    }
    AbstractCcAppMainWindow::changeEvent(event);
}

void CcAppMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_sessionEnding) {
        event->accept();
        return;
    }
    event->ignore();
    // The program keeps running; without a tray icon to bring the window back, the task bar must.
    if (m_tray->isAvailable()) {
        m_hiddenByClose = true;
        hide();
    } else {
        showMinimized();
    }
}

void CcAppMainWindow::onTrayAvailabilityChanged(bool available)
{
    // The tray that could bring the closed window back went: the task bar takes over.
    if (!available && m_hiddenByClose && isHidden()) {
        showMinimized();
    }
}

void CcAppMainWindow::showEvent(QShowEvent* event)
{
    m_hiddenByClose = false;
    // The frame the window manager puts around the window is known only once it has framed the
    // window (by its first exposure, or a move or resize after it); the window itself is kept
    // inside the screen's available area at once.
    if (QWindow* window = windowHandle()) {
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
    m_fitPending = true;
    fitWhilePending();
    AbstractCcAppMainWindow::showEvent(event);
}

bool CcAppMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        fitWhilePending();
    }
    return AbstractCcAppMainWindow::eventFilter(watched, event);
}

void CcAppMainWindow::fitWhilePending()
{
    if (m_fitPending) {
        // Fitting moves and resizes the window, which comes back here.
        m_fitPending = false;
        m_fitPending = !fitIntoScreen();
    }
}

bool CcAppMainWindow::fitIntoScreen()
{
    QScreen* here = screen();
    QWindow* window = windowHandle();
    if (!here || !window || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        return true;
    }
    // What the frame takes besides the window; nothing while the window manager has not framed it yet.
    const QMargins margins = window->frameMargins();
    const QRect available = here->availableGeometry();
    const QRect frame = geometry().marginsAdded(margins);
    if (available.isEmpty() || available.contains(frame)) {
        return !margins.isNull();
    }
    const QSize decoration(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize fitted = size().boundedTo(available.size() - decoration);
    if (fitted != size()) {
        // The minimum gives way as it does for a small screen, and is never raised again.
        setMinimumSize(minimumSize().boundedTo(fitted));
        resize(fitted);
    }
    const QSize outer = fitted + decoration;
    const int x = qBound(available.left(), frame.left(), available.right() + 1 - outer.width());
    const int y = qBound(available.top(), frame.top(), available.bottom() + 1 - outer.height());
    if (QPoint(x, y) != frame.topLeft()) {
        // The position of a window is that of its frame.
        move(x, y);
    }
    return !margins.isNull();
}

void CcAppMainWindow::moveEvent(QMoveEvent* event)
{
    if (m_webView) {
        m_webView->notifyMoveOrResizeStarted();
    }
    AbstractCcAppMainWindow::moveEvent(event);
    fitWhilePending();
}

void CcAppMainWindow::resizeEvent(QResizeEvent* event)
{
    if (m_webView) {
        m_webView->notifyMoveOrResizeStarted();
    }
    AbstractCcAppMainWindow::resizeEvent(event);
    fitWhilePending();
}

void CcAppMainWindow::watchWindowMessages()
{
    if (!m_windowMessages) {
        return;
    }
    const quintptr window = winId();
    m_windowMessages->markMainWindow(window);
    m_windowMessages->watch(window, kShutdownMessage);
    m_windowMessages->watch(window, showMainWindowMessage());
    connect(m_windowMessages.get(), &AbstractRegisteredWindowMessages::messageReceived, this,
        &CcAppMainWindow::onWindowMessage);
}

void CcAppMainWindow::onWindowMessage(const QString& message)
{
    if (message == kShutdownMessage) {
        emit shutdownRequested();
    } else if (message == showMainWindowMessage()) {
        emit activateRequested();
    }
}

void CcAppMainWindow::saveGeometrySetting()
{
    QSettings settings;
    settings.setValue(kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
}
