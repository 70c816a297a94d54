// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <cstdint>

/**
 * Finds the signature appended to a file in the layout Linux kernel modules use: the signed bytes,
 * a DER CMS signature, a 12-byte descriptor holding its length, and a fixed marker line.
 */
class AppendedSignature
{
public:
    /** The marker that ends every signed file. */
    static constexpr const char* kMarker = "~Module signature appended~\n";
    static constexpr std::size_t kMarkerSize = 28;
    static constexpr std::size_t kDescriptorSize = 12;
    /** Key identifier type of a CMS (PKCS#7) signature in the descriptor. */
    static constexpr std::uint8_t kIdTypePkcs7 = 2;

    /** Splits a whole file's bytes; isValid() tells whether they end in a well-formed signature. */
    AppendedSignature(const unsigned char* data, std::size_t size);

    bool isValid() const;
    const unsigned char* content() const;
    std::size_t contentSize() const;
    const unsigned char* signature() const;
    std::size_t signatureSize() const;

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_contentSize = 0;
    std::size_t m_signatureSize = 0;
    bool m_valid = false;
};
