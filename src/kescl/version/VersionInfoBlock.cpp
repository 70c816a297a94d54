// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/VersionInfoBlock.h"

#include <algorithm>
#include <utility>

#include <QStringList>

namespace
{

constexpr int kHeaderSize = 6; // wLength, wValueLength, wType
constexpr int kTextType = 1;
constexpr int kTableNameLength = 8;

int alignUp(int offset)
{
    // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
    return (offset + 3) & ~3;
}

char16_t charAt(const QByteArray& data, int offset)
{
    // Every caller has already checked that both bytes lie inside the data.
    return static_cast<char16_t>(
        static_cast<unsigned char>(data[offset]) | (static_cast<unsigned char>(data[offset + 1]) << 8));
}

// Little-endian UTF-16 from begin up to a terminator or to end, whichever comes first.
QString textBetween(const QByteArray& data, int begin, int end, bool* terminated = nullptr)
{
    QString text;
    int offset = begin;
    for (; offset + 1 < end; offset += 2) {
        const char16_t c = charAt(data, offset);
        if (c == 0) {
            break;
        }
        text.append(QChar(c));
    }
    if (terminated) {
        *terminated = offset + 1 < end;
    }
    return text;
}

/** One block of the tree: where it lies in the data, clipped to its parent. */
struct Node
{
    int end = 0;
    QString key;
    int valueBegin = 0;
    int valueEnd = 0;
    // end, valueBegin and valueEnd are clipped to the parent, but childrenBegin is not; when it
    // lies at or past end, the block has no children.
    int childrenBegin = 0;
};

std::optional<Node> nodeAt(const QByteArray& data, int offset, int limit)
{
    // A full header must fit between offset and limit before any field is read.
    if (offset < 0 || limit - offset < kHeaderSize) {
        return std::nullopt;
    }
    const int length = charAt(data, offset);
    if (length < kHeaderSize) {
        return std::nullopt;
    }
    Node node;
    node.end = std::min(limit, offset + length);
    bool terminated = false;
    node.key = textBetween(data, offset + kHeaderSize, node.end, &terminated);
    if (!terminated) {
        return std::nullopt;
    }
    const int valueLength = charAt(data, offset + 2);
    // For text values the length counts UTF-16 units, so a value length of 5 spans 10 bytes;
    // otherwise it counts bytes.
    const int valueBytes = charAt(data, offset + 4) == kTextType ? valueLength * 2 : valueLength;
    // The value starts after the key and its terminator, rounded up to 4: key "Translation" at
    // offset 0 ends at 6 + 12 * 2 = 30, so the value starts at 32.
    const int keyEnd = offset + kHeaderSize + (node.key.size() + 1) * 2;
    node.valueBegin = std::min(alignUp(keyEnd), node.end);
    node.valueEnd = std::min(node.valueBegin + valueBytes, node.end);
    // Children follow the value's declared end, rounded up to 4, even when the value itself was
    // clipped.
    node.childrenBegin = alignUp(node.valueBegin + valueBytes);
    return node;
}

std::optional<Node> childNamed(const QByteArray& data, const Node& parent, const QString& key)
{
    int offset = parent.childrenBegin;
    while (offset < parent.end) {
        const std::optional<Node> child = nodeAt(data, offset, parent.end);
        if (!child) {
            // A malformed child ends the search; it is not stepped over.
            return std::nullopt;
        }
        if (child->key.compare(key, Qt::CaseInsensitive) == 0) {
            return child;
        }
        // A child is at least a header long, so every step moves forward.
        offset = alignUp(offset + charAt(data, offset));
    }
    return std::nullopt;
}

std::optional<Node> find(const QByteArray& data, const QString& path)
{
    std::optional<Node> node = nodeAt(data, 0, data.size());
    // Empty parts are skipped, so "\\" names no child and yields the root block itself.
    const QStringList names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (!node) {
            break;
        }
        node = childNamed(data, *node, name);
    }
    return node;
}

bool isTableName(const QString& name)
{
    // Exactly eight ASCII letters or digits; nothing checks that they are hexadecimal.
    return name.size() == kTableNameLength
        && std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

} // namespace

VersionInfoBlock::VersionInfoBlock(QByteArray data)
    : m_data(std::move(data))
{
}

const QByteArray& VersionInfoBlock::data() const
{
    return m_data;
}

std::optional<QByteArray> VersionInfoBlock::value(const QString& path) const
{
    const std::optional<Node> node = find(m_data, path);
    if (!node) {
        return std::nullopt;
    }
    return m_data.mid(node->valueBegin, node->valueEnd - node->valueBegin);
}

std::optional<QString> VersionInfoBlock::text(const QString& path) const
{
    const std::optional<Node> node = find(m_data, path);
    if (!node) {
        return std::nullopt;
    }
    return textBetween(m_data, node->valueBegin, node->valueEnd);
}

QString VersionInfoBlock::firstStringTableName() const
{
    static const QString key = QStringLiteral("StringFileInfo");
    QByteArray needle;
    for (const QChar c : key) {
        needle.append(static_cast<char>(c.unicode()));
        needle.append('\0');
    }
    // Two zero bytes add the UTF-16 terminator, so only the whole key matches and not a longer one
    // that begins with it.
    needle.append(2, '\0');

    for (int at = m_data.indexOf(needle); at >= 0; at = m_data.indexOf(needle, at + 1)) {
        // The key has no value, so its first child, the string table, follows it directly.
        const int tableKey = alignUp(at + needle.size()) + kHeaderSize;
        if (tableKey + kTableNameLength * 2 > m_data.size()) {
            // Later matches lie further on, so once one leaves too little room, none of the later
            // ones can fit either.
            break;
        }
        const QString name = textBetween(m_data, tableKey, tableKey + kTableNameLength * 2);
        if (isTableName(name)) {
            return name;
        }
    }
    return {};
}
