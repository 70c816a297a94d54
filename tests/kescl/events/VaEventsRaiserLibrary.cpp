// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/events/VaEventsRaiserLibrary.h"

#include <thread>

#include "kescl/events/kesRaisesVaEvents.h"
#include "kescl/events/kesVaEvent.h"

void raiseVaEventsFromLibraryThread(kesRaisesVaEvents& source, int count)
{
    std::thread thread([&source, count]() {
        const kesVaEvent event;
        // Even i raise type 7 with i as the single int argument, and odd i raise the one event
        // object, so 10 raises give 5 of each.
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                source.raiseType(7, i);
            } else {
                source.raise(event);
            }
        }
    });
    thread.join();
}
