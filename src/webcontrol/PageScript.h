// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QVariantList>

#include "webcontrol/IDispatch.h"

class QWebFrame;

/**
 * Script of a frame's document run on behalf of Automation callers: page objects are kept by id in
 * a table of the document's window (a new document starts a new table, told apart by its
 * generation), and values cross as descriptors. GUI thread.
 */
class PageScript
{
public:
    /** The generation of the document's table, made when missing. */
    static double tableOf(QWebFrame* frame);
    /** Script source for value; false for a type that has no script form here. */
    static bool literalOf(const VARIANT& value, QWebFrame* frame, double generation, QString& literal);
    /** Script source of a text. */
    static QString stringLiteral(const QString& text);
    /**
     * Runs body (a function body that returns a descriptor; W names the table) in the frame.
     * S_OK with the descriptor, or DISP_E_EXCEPTION with the thrown text in exception when given.
     */
    static HRESULT run(QWebFrame* frame, const QString& body, QVariantList& descriptor, EXCEPINFO* exception);
    /** The value of a descriptor: objects become page objects of the frame. */
    static HRESULT variantOf(const QVariantList& descriptor, QWebFrame* frame, VARIANT* value);
};
