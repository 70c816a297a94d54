// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <limits>

namespace WBA
{

/** The only interface version that an adapter's WBAEntry accepts. */
constexpr std::int32_t InterfaceVersion = 27;

/** Tag of a WBA::JsValue: which payload field holds the value. */
enum class JsValueType : std::int32_t
{
    Empty = 0,
    Bool = 1,
    Double = 2,
    Int = 3,
    String = 4,
    UInt = 5,
    Date = 6,
    Array = 7,
};

/** Which field of a WBA::JsVariant holds the value. */
enum class JsVariantKind : std::int32_t
{
    Value = 0,
    Object = 1,
    Array = 2,
};

/** Processes that send and receive process messages. */
enum class ProcessId : std::int32_t
{
    Browser = 0,
    Renderer = 1,
};

/** Engine threads that have a task runner; only the thread that runs page scripts has one. */
enum class ThreadId : std::int32_t
{
    Renderer = 0,
};

/** How the engine reaches the network, as the host's proxy settings ask for it. */
enum class ProxyMode : std::int32_t
{
    Direct = 0,
    AutoDetect = 1,
    System = 2,
    FixedServer = 3,
};

/** Answer of a resource handler to a request it was given. */
enum class ResourceResult : std::int32_t
{
    Refused = 0,
    Handled = 1,
    Default = 2,
};

/** How a page sees a member of a host script object. */
enum class JsMemberKind : std::int32_t
{
    Function = 0,
    Property = 1,
};

/** Bits of a context-menu target; they are combined into one 32-bit signed value. */
namespace ContextMenuTypeFlags
{
constexpr std::int32_t Editable = 1;
constexpr std::int32_t Selection = 2;
constexpr std::int32_t Link = 4;
// 0x80000000: the sign bit of the 32-bit value.
constexpr std::int32_t NoLink = std::numeric_limits<std::int32_t>::min();
} // namespace ContextMenuTypeFlags

} // namespace WBA
