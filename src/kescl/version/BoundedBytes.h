// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include <QByteArray>

/**
 * Reads fixed-size integers and slices out of bytes that came from a file of unknown origin. A
 * read that would leave the bytes yields 0 and marks the reader failed, so a parser can read a
 * whole header and check once. Refers to the bytes, which must outlive it.
 */
class BoundedBytes
{
public:
    enum class Order
    {
        LittleEndian,
        BigEndian,
    };

    explicit BoundedBytes(const QByteArray& data, Order order = Order::LittleEndian);

    void setOrder(Order order);
    bool failed() const;
    std::uint64_t size() const;
    /** Whether [offset, offset + length) lies inside the bytes. */
    bool contains(std::uint64_t offset, std::uint64_t length) const;

    std::uint16_t u16(std::uint64_t offset);
    std::uint32_t u32(std::uint64_t offset);
    std::uint64_t u64(std::uint64_t offset);
    QByteArray slice(std::uint64_t offset, std::uint64_t length);

private:
    std::uint64_t read(std::uint64_t offset, int width);

    const QByteArray& m_data;
    Order m_order;
    bool m_failed = false;
};
