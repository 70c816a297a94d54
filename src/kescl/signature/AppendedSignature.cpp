// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/AppendedSignature.h"

#include <cstring>

namespace
{
// Offsets inside the descriptor: algorithm, hash, id type, signer name length, key id length,
// three bytes of padding, then the signature length as a big-endian 32-bit number.
constexpr std::size_t idTypeOffset = 2;
constexpr std::size_t lengthOffset = 8;
} // namespace

AppendedSignature::AppendedSignature(const unsigned char* data, std::size_t size)
    : m_data(data)
{
    if (!data || size < markerSize + descriptorSize) {
        return;
    }
    if (std::memcmp(data + size - markerSize, marker, markerSize) != 0) {
        return;
    }
    const unsigned char* descriptor = data + size - markerSize - descriptorSize;
    // A CMS signature names its signer itself: the descriptor's other fields stay zero.
    for (std::size_t i = 0; i < lengthOffset; ++i) {
        const unsigned char expected = i == idTypeOffset ? idTypePkcs7 : 0;
        if (descriptor[i] != expected) {
            return;
        }
    }
    const std::uint32_t length = (std::uint32_t {descriptor[lengthOffset]} << 24)
        | (std::uint32_t {descriptor[lengthOffset + 1]} << 16) | (std::uint32_t {descriptor[lengthOffset + 2]} << 8)
        | std::uint32_t {descriptor[lengthOffset + 3]};
    const std::size_t available = size - markerSize - descriptorSize;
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
