// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/UrlMonBinding.h"

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium) {
        return;
    }
    // An owner object takes priority. Only when there is none is the block freed or the stream
    // released directly.
    if (medium->pUnkForRelease) {
        // The data belongs to that object; releasing it frees the data.
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
        medium->pstm->Release();
    }
    // The medium is emptied, so a second call does nothing.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

void ReleaseBindInfo(BINDINFO* info)
{
    if (!info) {
        return;
    }
    ReleaseStgMedium(&info->stgmedData);
    // Each pointer is nulled after it is freed, so releasing the same bind info twice frees
    // nothing twice.
    CoTaskMemFree(info->szExtraInfo);
    info->szExtraInfo = nullptr;
    CoTaskMemFree(info->szCustomVerb);
    info->szCustomVerb = nullptr;
    if (info->pUnk) {
        info->pUnk->Release();
        info->pUnk = nullptr;
    }
    info->cbstgmedData = 0;
}
