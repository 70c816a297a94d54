// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestLocaleRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace
{
// Set only in the child's environment; any non-empty value makes isChild() true there.
constexpr char kChildVariable[] = "TAV_TEST_LOCALE_CHILD";
// How long the parent waits for the child before killing it: 100 seconds.
constexpr int kChildLimitMs = 100000;
} // namespace

bool TestLocaleRun::isChild()
{
    return !qEnvironmentVariableIsEmpty(kChildVariable);
}

bool TestLocaleRun::runCurrentRow(const QByteArray& locale, QString& output)
{
    // The child inherits the parent's environment. LC_ALL is set as well as LANG because it
    // overrides every LC_ category that the environment may already set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // QtTest runs just one row when given "function:tag", e.g. "parse:german", and the whole
    // function when there is no tag.
    QString row = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) {
        row += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    }
    child.start(QCoreApplication::applicationFilePath(), {row});
    const bool ended = child.waitForFinished(kChildLimitMs);
    // A child that runs past the limit is killed and reaped, and the result is false.
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    // stdout and stderr arrive merged and are decoded in the local encoding.
    output = QString::fromLocal8Bit(child.readAll());
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
