// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/BoundedBytes.h"

BoundedBytes::BoundedBytes(const QByteArray& data, Order order)
    : m_data(data)
    , m_order(order)
{
}

void BoundedBytes::setOrder(Order order)
{
    m_order = order;
}

bool BoundedBytes::failed() const
{
    return m_failed;
}

std::uint64_t BoundedBytes::size() const
{
    return static_cast<std::uint64_t>(m_data.size());
}

bool BoundedBytes::contains(std::uint64_t offset, std::uint64_t length) const
{
    // Written as a subtraction so that offset + length is never formed and cannot wrap: with 10
    // bytes, offset 8 and length 4 fail because 4 exceeds the 2 bytes left.
    return offset <= size() && length <= size() - offset;
}

std::uint16_t BoundedBytes::u16(std::uint64_t offset)
{
    return static_cast<std::uint16_t>(read(offset, 2));
}

std::uint32_t BoundedBytes::u32(std::uint64_t offset)
{
    return static_cast<std::uint32_t>(read(offset, 4));
}

std::uint64_t BoundedBytes::u64(std::uint64_t offset)
{
    return read(offset, 8);
}

QByteArray BoundedBytes::slice(std::uint64_t offset, std::uint64_t length)
{
    if (!contains(offset, length)) {
        // A slice out of range sets the same failure flag as the integer reads, and no method here
        // clears it.
        m_failed = true;
        return {};
    }
    // The int casts hold because contains has kept the range inside an array whose size is an int.
    return m_data.mid(static_cast<int>(offset), static_cast<int>(length));
}

std::uint64_t BoundedBytes::read(std::uint64_t offset, int width)
{
    if (!contains(offset, static_cast<std::uint64_t>(width))) {
        m_failed = true;
        return 0;
    }
    std::uint64_t result = 0;
    for (int i = 0; i < width; ++i) {
        // Little-endian takes the last byte first so that it ends up most significant: bytes 01 02
        // read as 0x0201, while big-endian reads them as 0x0102.
        const int index = m_order == Order::LittleEndian ? width - 1 - i : i;
        result = (result << 8) | static_cast<unsigned char>(m_data[static_cast<int>(offset) + index]);
    }
    return result;
}
