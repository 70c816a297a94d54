// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/folderlock/linux/InstallStatusRecord.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/sysio/linux/SystemCalls.h"

constexpr char InstallStatusRecord::kFileName[];
constexpr char InstallStatusRecord::kNewFileName[];

namespace
{
// A record names one program path in hex: far below this.
constexpr off_t kMaxRecordSize = 64 * 1024;
constexpr std::size_t kDecimalSize = 24;
// Of the fields after a process's name in /proc/<pid>/stat, the parent is the 2nd, the start time the 20th.
constexpr int kParentField = 1;
constexpr int kStartField = 19;

int openAt(int folder, const char* name, int flags, mode_t mode = 0)
{
    return retryOnInterrupt([&] { return ::openat(folder, name, flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode); });
}

std::size_t length(const char* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    return size;
}

/** Appends text to buffer of room bytes at used; false when it does not fit. Async-signal-safe. */
bool append(char* buffer, std::size_t room, std::size_t& used, const char* text)
{
    const std::size_t size = length(text);
    if (used + size >= room) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        buffer[used + i] = text[i];
    }
    used += size;
    buffer[used] = '\0';
    return true;
}

/** A number in decimal, into buffer (kDecimalSize bytes); async-signal-safe. */
const char* decimal(unsigned long long value, bool negative, char* buffer)
{
    char* at = buffer + kDecimalSize - 1;
    *at = '\0';
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        *--at = '-';
    }
    return at;
}

const char* decimal(long value, char* buffer)
{
    const bool negative = value < 0;
    return decimal(negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value),
        negative, buffer);
}

std::string readSmallFile(int folder, const char* name)
{
    const int fd = openAt(folder, name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    struct stat info = {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxRecordSize) {
        text.resize(static_cast<std::size_t>(info.st_size));
        text.resize(readUpTo(fd, &text[0], text.size()));
    }
    ::close(fd);
    return text;
}

bool parseNumber(const std::string& text, unsigned long long& value)
{
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

bool parseSigned(const std::string& text, long& value)
{
    unsigned long long magnitude = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!parseNumber(negative ? text.substr(1) : text, magnitude) || magnitude > 0x7fffffffULL) {
        return false;
    }
    value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
    return true;
}
} // namespace

InstallStatusRecord InstallStatusRecord::parse(const std::string& text)
{
    // Only a whole record counts: one a kill cut short ends before its newline.
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) {
        return {};
    }
    std::istringstream fields(text);
    std::vector<std::string> items;
    for (std::string item; fields >> item;) {
        items.push_back(item);
    }
    // Records of earlier versions have no start time of the keeper.
    if (items.size() != 5 && items.size() != 6) {
        return {};
    }
    InstallStatusRecord record;
    unsigned long long pid = 0;
    const bool numbers = parseNumber(items[0], record.serial) && parseNumber(items[2], pid) && pid <= 0x7fffffffULL
        && parseSigned(items[3], record.value) && (items.size() == 5 || parseNumber(items[5], record.keeperStart));
    record.keeperPid = static_cast<long>(pid);
    record.programHex = items[4];
    if (items[1] == "running") {
        record.state = State::Running;
    } else if (items[1] == "exited") {
        record.state = State::Exited;
    } else if (items[1] == "signalled") {
        record.state = State::Signalled;
    }
    if (!numbers || record.state == State::None) {
        return {};
    }
    return record;
}

InstallStatusRecord InstallStatusRecord::read(int folderFd)
{
    const InstallStatusRecord current = parse(readSmallFile(folderFd, kFileName));
    const InstallStatusRecord unrenamed = parse(readSmallFile(folderFd, kNewFileName));
    // A keeper killed between writing and renaming left its record beside the file: it is the
    // later one when it counts further, or tells the end of the same install.
    const bool later = unrenamed.state != State::None
        && (unrenamed.serial > current.serial
            || (unrenamed.serial == current.serial && current.state == State::Running
                && unrenamed.state != State::Running));
    return later ? unrenamed : current;
}

bool InstallStatusRecord::write(int folderFd, const char* serial, const char* state, long keeperPid,
    unsigned long long keeperStart, long value, const char* programHex)
{
    char pidText[kDecimalSize];
    char valueText[kDecimalSize];
    char startText[kDecimalSize];
    // The program path is the one long field; the record goes out in one write.
    const std::size_t room = length(programHex) + 4 * kDecimalSize + 32;
    char* line = static_cast<char*>(__builtin_alloca(room));
    std::size_t used = 0;
    line[0] = '\0';
    const bool made = append(line, room, used, serial) && append(line, room, used, " ")
        && append(line, room, used, state) && append(line, room, used, " ")
        && append(line, room, used, decimal(keeperPid, pidText)) && append(line, room, used, " ")
        && append(line, room, used, decimal(value, valueText)) && append(line, room, used, " ")
        && append(line, room, used, programHex) && append(line, room, used, " ")
        && append(line, room, used, decimal(keeperStart, false, startText)) && append(line, room, used, "\n");
    if (!made) {
        return false;
    }
    // Only the owner writes the folder; a name left by a killed keeper is made anew.
    ::unlinkat(folderFd, kNewFileName, 0);
    const int fd = openAt(folderFd, kNewFileName, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, line, used) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::renameat(folderFd, kNewFileName, folderFd, kFileName) != 0) {
        ::unlinkat(folderFd, kNewFileName, 0);
        return false;
    }
    return true;
}

bool InstallStatusRecord::isKeeperAlive() const
{
    if (keeperPid <= 0) {
        return false;
    }
    // Another user's keeper answers "not permitted", and is there all the same.
    if (::kill(static_cast<pid_t>(keeperPid), 0) != 0 && errno != EPERM) {
        return false;
    }
    unsigned long long start = 0;
    pid_t parent = 0;
    // A process id handed to another process since: not the keeper.
    return keeperStart == 0 || (processStat(static_cast<pid_t>(keeperPid), start, parent) && start == keeperStart);
}

bool InstallStatusRecord::processStat(pid_t pid, unsigned long long& start, pid_t& parent)
{
    char path[48] = "/proc/";
    std::size_t used = length(path);
    char pidText[kDecimalSize];
    if (!append(path, sizeof path, used, decimal(static_cast<long>(pid), pidText))
        || !append(path, sizeof path, used, "/stat")) {
        return false;
    }
    const int fd = openAt(AT_FDCWD, path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    char buffer[1024];
    const auto got = static_cast<ssize_t>(readUpTo(fd, buffer, sizeof buffer - 1));
    ::close(fd);
    if (got <= 0) {
        return false;
    }
    // The name in parentheses may hold anything, blanks and parentheses too: the fields follow its last ')'.
    const char* at = nullptr;
    for (ssize_t i = got - 1; i >= 0 && !at; --i) {
        if (buffer[i] == ')') {
            at = buffer + i + 1;
        }
    }
    const char* end = buffer + got;
    if (!at) {
        return false;
    }
    unsigned long long number = 0;
    bool gotParent = false;
    for (int field = 0; at < end; ++field) {
        while (at < end && *at == ' ') {
            ++at;
        }
        number = 0;
        while (at < end && *at >= '0' && *at <= '9') {
            number = number * 10 + static_cast<unsigned long long>(*at - '0');
            ++at;
        }
        while (at < end && *at != ' ') {
            ++at;
        }
        if (field == kParentField) {
            parent = static_cast<pid_t>(number);
            gotParent = true;
        } else if (field == kStartField) {
            start = number;
            return gotParent;
        }
    }
    return false;
}
