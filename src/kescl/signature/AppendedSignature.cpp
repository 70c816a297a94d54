// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/AppendedSignature.h"

#include <cstring>

namespace
{
// Offsets inside the descriptor: algorithm, hash, id type, signer name length, key id length,
// three bytes of padding, then the signature length as a big-endian 32-bit number.
constexpr std::size_t kIdTypeOffset = 2;
constexpr std::size_t kLengthOffset = 8;
} // namespace

AppendedSignature::AppendedSignature(const unsigned char* data, std::size_t size)
    : m_data(data)
{
    if (!data || size < kMarkerSize + kDescriptorSize) {
        return;
    }
    if (std::memcmp(data + size - kMarkerSize, kMarker, kMarkerSize) != 0) {
        return;
    }
    const unsigned char* descriptor = data + size - kMarkerSize - kDescriptorSize;
    // A CMS signature names its signer itself: the descriptor's other fields stay zero.
    for (std::size_t i = 0; i < kLengthOffset; ++i) {
        const unsigned char expected = i == kIdTypeOffset ? kIdTypePkcs7 : 0;
        if (descriptor[i] != expected) {
            return;
        }
    }
    const std::uint32_t length = (std::uint32_t {descriptor[kLengthOffset]} << 24)
        | (std::uint32_t {descriptor[kLengthOffset + 1]} << 16) | (std::uint32_t {descriptor[kLengthOffset + 2]} << 8)
        | std::uint32_t {descriptor[kLengthOffset + 3]};
    const std::size_t available = size - kMarkerSize - kDescriptorSize;
    if (length == 0 || length > available) {
        return;
    }
    m_signatureSize = length;
    m_contentSize = available - length;
    m_valid = true;
}

bool AppendedSignature::isValid() const
{
    return m_valid;
}

const unsigned char* AppendedSignature::content() const
{
    return m_data;
}

std::size_t AppendedSignature::contentSize() const
{
    return m_contentSize;
}

const unsigned char* AppendedSignature::signature() const
{
    return m_data + m_contentSize;
}

std::size_t AppendedSignature::signatureSize() const
{
    return m_signatureSize;
}
