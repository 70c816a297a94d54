// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QMetaType>

#include "corelink/CorelinkExport.h"
#include "corelink/QtConnectionsMapEntry.h"
#include "corelink/QtHostAndPort.h"

/**
 * Connection counts per host and port. As a state it never keeps a count of 0; as a delta it
 * carries positive counts for connections added and negative ones for connections removed.
 */
using QtConnectionsMap = QHash<QtHostAndPort, QtConnectionsMapEntry>;

Q_DECLARE_METATYPE(QtConnectionsMap)

/** Adds (or with add false subtracts) every count of delta to state; counts that reach 0 go. */
CORELINK_EXPORT void mergeConnectionsMap(QtConnectionsMap& state, const QtConnectionsMap& delta, bool add);
/** The delta that turns the state from into the state to. */
CORELINK_EXPORT QtConnectionsMap connectionsMapDelta(const QtConnectionsMap& from, const QtConnectionsMap& to);
/** Every count of map with its sign changed. */
CORELINK_EXPORT QtConnectionsMap negatedConnectionsMap(const QtConnectionsMap& map);
