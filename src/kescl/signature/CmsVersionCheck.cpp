// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/CmsVersionCheck.h"

#include <cstdint>

namespace
{

// Tags are compared as whole bytes, class and constructed bits included. 0xA0 and 0xA1 are the
// constructed context tags [0] and [1], and 0x80 is the primitive context tag [0] that a signer
// named by key identifier carries.
constexpr unsigned char kTagInteger = 0x02;
constexpr unsigned char kTagOid = 0x06;
constexpr unsigned char kTagSequence = 0x30;
constexpr unsigned char kTagSet = 0x31;
constexpr unsigned char kTagContext0 = 0xA0;
constexpr unsigned char kTagContext1 = 0xA1;
constexpr unsigned char kTagKeyIdentifier = 0x80;

/** One DER element: its tag and the bytes of its value. */
struct Element
{
    // value points into the caller's buffer and nothing is copied, so an Element is only good
    // while that buffer lives.
    unsigned char tag = 0;
    const unsigned char* value = nullptr;
    std::size_t size = 0;
};

/** Reads the element at p, definite lengths only, and moves p past it. */
bool next(const unsigned char*& p, const unsigned char* end, Element& element)
{
    if (p >= end) {
        return false;
    }
    element.tag = *p++;
    // The high tag number form (low five bits all set) is refused, so every tag is exactly one
    // byte.
    if ((element.tag & 0x1F) == 0x1F || p >= end) {
        return false;
    }
    const unsigned char first = *p++;
    std::size_t length = first;
    // Long form: the low seven bits count the length bytes. Zero (the indefinite form) and more
    // than four are refused. For example, 0x82 0x01 0x00 gives count 2 and length 256.
    if (first & 0x80) {
        const int count = first & 0x7F;
        if (count == 0 || count > 4) {
            return false;
        }
        length = 0;
        for (int i = 0; i < count; ++i) {
            if (p >= end) {
                return false;
            }
            length = (length << 8) | *p++;
        }
        // DER writes the shortest form.
        if (length < 0x80 || (count > 1 && (length >> ((count - 1) * 8)) == 0)) {
            // For example, 0x81 0x05 fails because 5 fits the short form, and 0x82 0x00 0xFF fails
            // because of its leading zero byte.
            return false;
        }
    }
    // The length is checked against the bytes left before p moves, so value never runs past end.
    if (length > static_cast<std::size_t>(end - p)) {
        return false;
    }
    element.value = p;
    element.size = length;
    p += length;
    return true;
}

// Only a one-byte INTEGER of 0 to 127 is taken, which covers versions 1 and 3. A first byte of
// 0x80 or more would be negative in DER.
bool smallInteger(const Element& element, int& value)
{
    if (element.tag != kTagInteger || element.size != 1 || element.value[0] > 0x7F) {
        return false;
    }
    value = element.value[0];
    return true;
}

} // namespace

bool hasConsistentCmsVersions(const unsigned char* der, std::size_t size)
{
    const unsigned char* p = der;
    const unsigned char* end = der + size;
    Element contentInfo;
    // The outer ContentInfo must fill the whole buffer, so any trailing byte fails.
    if (!der || !next(p, end, contentInfo) || contentInfo.tag != kTagSequence || p != end) {
        return false;
    }
    p = contentInfo.value;
    end = contentInfo.value + contentInfo.size;
    Element type;
    Element wrapped;
    // The content type OID is not compared; only its shape is checked.
    if (!next(p, end, type) || type.tag != kTagOid || !next(p, end, wrapped) || wrapped.tag != kTagContext0) {
        return false;
    }
    p = wrapped.value;
    end = wrapped.value + wrapped.size;
    Element signedData;
    if (!next(p, end, signedData) || signedData.tag != kTagSequence) {
        return false;
    }
    p = signedData.value;
    end = signedData.value + signedData.size;
    Element element;
    int signedDataVersion = 0;
    if (!next(p, end, element) || !smallInteger(element, signedDataVersion)) {
        return false;
    }
    // Digest algorithms, the content's description, then optional certificates and lists.
    if (!next(p, end, element) || element.tag != kTagSet || !next(p, end, element) || element.tag != kTagSequence
        || !next(p, end, element)) {
        return false;
    }
    // Any number of [0] certificate and [1] list elements are skipped. The first other element
    // must be the SET of signers, and it must end SignedData.
    while (element.tag == kTagContext0 || element.tag == kTagContext1) {
        if (!next(p, end, element)) {
            return false;
        }
    }
    if (element.tag != kTagSet || p != end) {
        return false;
    }
    const unsigned char* signer = element.value;
    const unsigned char* signersEnd = element.value + element.size;
    bool byKeyIdentifier = false;
    int signers = 0;
    while (signer < signersEnd) {
        Element signerInfo;
        // Only each signer's version and identifier are read; the rest of the SignerInfo is passed
        // over.
        if (!next(signer, signersEnd, signerInfo) || signerInfo.tag != kTagSequence) {
            return false;
        }
        const unsigned char* q = signerInfo.value;
        const unsigned char* signerEnd = signerInfo.value + signerInfo.size;
        Element versionElement;
        Element sid;
        int version = 0;
        if (!next(q, signerEnd, versionElement) || !smallInteger(versionElement, version) || !next(q, signerEnd, sid)) {
            return false;
        }
        // An issuer-and-serial SEQUENCE goes with version 1 and a key identifier with version 3.
        // Any other pairing fails.
        if (!((sid.tag == kTagSequence && version == 1) || (sid.tag == kTagKeyIdentifier && version == 3))) {
            return false;
        }
        byKeyIdentifier = byKeyIdentifier || version == 3;
        ++signers;
    }
    // An empty signer set fails. For example, signers of versions 1 and 3 need a signed-data
    // version of 3.
    return signers > 0 && signedDataVersion == (byKeyIdentifier ? 3 : 1);
}
