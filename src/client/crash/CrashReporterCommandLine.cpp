// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/CrashReporterCommandLine.h"

namespace
{
// The offset in lower-case hexadecimal without prefix; out holds at least 17 characters.
void formatHex(std::uint64_t value, char* out)
{
    // Digits are collected least significant first, at most 16 because a 64-bit value has 16
    // nibbles. For example, 0x1a3 collects '3', 'a', '1', and the loop below reverses them to
    // "1a3".
    char digits[16];
    int count = 0;
    // A do-while so that zero still gives one digit, "0".
    do {
        const unsigned digit = value & 0xf;
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value >>= 4;
    } while (value != 0);
    for (int i = 0; i < count; ++i) {
        out[i] = digits[count - 1 - i];
    }
    out[count] = '\0';
}
} // namespace

bool CrashReporterCommandLine::build(const Parts& parts)
{
    // Every text except appPath and faultModule is required: a null one fails before the buffer is
    // touched.
    if (!parts.reporterPath || !parts.dumpFolder || !parts.dumpId || !parts.url || !parts.appName || !parts.appVersion
        || !parts.appPlatform || !parts.os) {
        return false;
    }
    const bool haveFault = parts.faultModule != nullptr;
    const bool haveAppPath = parts.appPath != nullptr;
    // Up to three layouts are tried in order: everything given, then without fault module and
    // crash address, then also without --appPath. Each attempt refills the buffer from its start.
    return assemble(parts, haveAppPath, haveFault) || (haveFault && assemble(parts, haveAppPath, false))
        || (haveAppPath && assemble(parts, false, false));
}

char* const* CrashReporterCommandLine::argv() const
{
    return m_argv;
}

int CrashReporterCommandLine::argc() const
{
    return m_argc;
}

bool CrashReporterCommandLine::assemble(const Parts& parts, bool withAppPath, bool withFault)
{
    // Each attempt reuses the whole buffer, so nothing from an earlier, failed layout stays in
    // argv.
    m_used = 0;
    m_argc = 0;
    m_argv[0] = nullptr;

    const char* const program[] = {parts.reporterPath, nullptr};
    // One argument joined from four pieces. For example, folder "/tmp/d" and id "abc" give
    // "/tmp/d/abc.dmp".
    const char* const dumpPath[] = {parts.dumpFolder, "/", parts.dumpId, ".dmp", nullptr};
    // --dumpPath gets no value here, so the joined path added next is its value. The && chain
    // stops at the first argument that does not fit.
    bool fits = addArgument(program) && addSwitch("--dumpPath", nullptr) && addArgument(dumpPath)
        && addSwitch("--url", parts.url) && (!withAppPath || addSwitch("--appPath", parts.appPath))
        && addSwitch("--appName", parts.appName) && addSwitch("--appVersion", parts.appVersion)
        && addSwitch("--appPlatform", parts.appPlatform) && addSwitch("--os", parts.os);
    if (fits && withFault) {
        // 16 hex digits plus the terminating zero, as formatHex needs.
        char offset[17];
        formatHex(parts.crashOffset, offset);
        fits = addSwitch("--faultModule", parts.faultModule) && addSwitch("--crashAddress", offset);
    }
    // A layout that did not fit leaves an empty list (argc 0, argv[0] null), never a partial one.
    if (!fits) {
        m_argc = 0;
        m_argv[0] = nullptr;
    }
    return fits;
}

bool CrashReporterCommandLine::addArgument(const char* const* pieces)
{
    // m_argv has kMaxArguments + 1 slots, so one is always left for the closing null pointer.
    if (m_argc >= kMaxArguments) {
        return false;
    }
    char* const start = m_buffer + m_used;
    std::size_t used = m_used;
    for (; *pieces; ++pieces) {
        for (const char* c = *pieces; *c; ++c) {
            // One place is kept for the terminating zero.
            if (used + 1 >= kCapacity) {
                return false;
            }
            m_buffer[used++] = *c;
        }
    }
    // Reached with nothing copied, or right at the limit: the zero still needs a place.
    if (used >= kCapacity) {
        return false;
    }
    m_buffer[used++] = '\0';
    // m_used advances only on success, so a failed argument leaves the earlier ones intact.
    m_used = used;
    m_argv[m_argc++] = start;
    m_argv[m_argc] = nullptr;
    return true;
}

bool CrashReporterCommandLine::addSwitch(const char* name, const char* value)
{
    const char* const switchPieces[] = {name, nullptr};
    if (!addArgument(switchPieces)) {
        return false;
    }
    if (!value) {
        // The value follows as an argument of its own, made by the caller.
        return true;
    }
    const char* const valuePieces[] = {value, nullptr};
    return addArgument(valuePieces);
}
