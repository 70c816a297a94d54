// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/linux/MinidumpWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Memory is copied in chunks that never cross a page of this size, so one unreadable page costs
// only itself.
constexpr std::uint64_t kPageSize = 4096;
// The area below the stack pointer that leaf functions use without moving it.
constexpr std::uint64_t kRedZone = 128;
// The cap on a module name in UTF-16 units, its terminator included.
constexpr std::size_t kMaxPathUnits = 4096;
// The directory is reserved at full size before any stream is placed, so its room is the same even
// when the status stream is left out.
constexpr std::uint32_t kStreamCount = 7;

// Source of zero bytes for padding and for unreadable pages; no single write of it is longer than
// one page.
const std::uint8_t kZeroPage[kPageSize] = {};

/** Decodes UTF-8 into UTF-16, invalid bytes as U+FFFD; the number of units written. */
std::size_t utf8ToUtf16(const char* text, std::size_t length, std::uint16_t* out, std::size_t capacity)
{
    std::size_t written = 0;
    std::size_t i = 0;
    // The loop runs only while two units still fit, so a surrogate pair is never split and written
    // never exceeds capacity. Example: 0xc3 0xa9 gives (0x03 << 6) | 0x29 = U+00E9.
    while (i < length && written + 2 <= capacity) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t codePoint = 0xfffd;
        std::size_t extra = 0;
        // The lead byte tells how many continuation bytes follow; a stray continuation byte or a
        // byte from 0xf8 to 0xff matches none of the cases and stays U+FFFD.
        if (byte < 0x80) {
            codePoint = byte;
        } else if ((byte & 0xe0) == 0xc0) {
            codePoint = byte & 0x1f;
            extra = 1;
        } else if ((byte & 0xf0) == 0xe0) {
            codePoint = byte & 0x0f;
            extra = 2;
        } else if ((byte & 0xf8) == 0xf0) {
            codePoint = byte & 0x07;
            extra = 3;
        }
        ++i;
        for (std::size_t k = 0; k < extra; ++k, ++i) {
            // The break skips the loop's ++i, so the bad byte is not consumed and is decoded again
            // as a lead byte on the next turn.
            if (i >= length || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
                codePoint = 0xfffd;
                break;
            }
            codePoint = codePoint << 6 | (static_cast<unsigned char>(text[i]) & 0x3f);
        }
        // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 | 0x3D = 0xD83D and 0xDC00 |
        // 0x200 = 0xDE00.
        if (codePoint >= 0x10000 && codePoint <= 0x10ffff) {
            codePoint -= 0x10000;
            out[written++] = static_cast<std::uint16_t>(0xd800 | (codePoint >> 10));
            out[written++] = static_cast<std::uint16_t>(0xdc00 | (codePoint & 0x3ff));
        } else {
            out[written++] = static_cast<std::uint16_t>(codePoint > 0xffff ? 0xfffd : codePoint);
        }
    }
    return written;
}
} // namespace

MinidumpWriter::MinidumpWriter(int fd, CrashSnapshot& snapshot)
    : m_fd(fd)
    , m_snapshot(snapshot)
{
}

// Lays the file out front to back from m_position; each append returns the offset it wrote at,
// which goes into the records. The header and directory go last into the room reserved at the
// start. The result is m_ok, which is false once any write has failed.
bool MinidumpWriter::write()
{
    Minidump::Directory directory[kStreamCount] = {};
    std::uint32_t streams = 0;
    // With seven directory entries this is 32 + 7 * 12 = 116 bytes.
    m_position = sizeof(Minidump::Header) + sizeof(directory);

    // System.
    const CrashSnapshot::System& system = m_snapshot.system;
    Minidump::SystemInfo systemInfo = {};
    systemInfo.processorArchitecture = Minidump::kProcessorArchitectureAmd64;
    systemInfo.processorLevel = system.processorLevel;
    systemInfo.processorRevision = system.processorRevision;
    systemInfo.numberOfProcessors = system.processorCount;
    systemInfo.majorVersion = system.kernelMajor;
    systemInfo.minorVersion = system.kernelMinor;
    systemInfo.buildNumber = system.kernelPatch;
    systemInfo.platformId = Minidump::kPlatformLinux;
    std::memcpy(systemInfo.vendorId, system.vendorId, sizeof(systemInfo.vendorId));
    systemInfo.versionInformation = system.versionInformation;
    systemInfo.featureInformation = system.featureInformation;
    systemInfo.amdExtendedCpuFeatures = system.amdExtendedFeatures;
    // The description comes first: a 32-bit byte count without the terminator, the UTF-16 units,
    // then a zero unit; 10 units give a count of 20. Its offset is known before the SystemInfo
    // record is appended.
    align(4);
    const std::uint32_t descriptionBytes = system.descriptionLength * 2;
    systemInfo.csdVersionRva = append(&descriptionBytes, sizeof(descriptionBytes));
    append(system.description, descriptionBytes);
    const std::uint16_t terminator = 0;
    append(&terminator, sizeof(terminator));
    align(4);
    directory[streams++] = {Minidump::SystemInfoStream, {sizeof(systemInfo), append(&systemInfo, sizeof(systemInfo))}};

    // Threads: registers, then stacks; the crashed thread comes first and always.
    std::uint32_t threadCount = 0;
    std::uint32_t memoryCount = 0;
    std::uint32_t crashContextRva = 0;
    for (int i = 0; i < m_snapshot.threadCount; ++i) {
        const CrashSnapshot::Thread& thread = m_snapshot.threads[i];
        // Thread 0, the crashed one, is written even if it never reached state 1; every other
        // thread is written only if its registers were taken.
        if (i > 0 && thread.state.load() != 1) {
            continue;
        }
        Minidump::ContextAmd64 context;
        fillContext(thread, &context);
        align(16);
        const std::uint32_t contextRva = append(&context, sizeof(context));
        if (i == 0) {
            crashContextRva = contextRva;
        }
        Minidump::Thread& record = m_snapshot.threadRecords[threadCount++];
        record = {};
        record.threadId = static_cast<std::uint32_t>(thread.tid);
        record.threadContext = {sizeof(context), contextRva};
        // The stack is found from the rsp of the context just filled in.
        const Range stack = stackRange(context.rsp);
        if (stack.size > 0) {
            align(16);
            record.stack.startOfMemoryRange = stack.start;
            // The same descriptor goes into the thread record and into the memory list, both
            // pointing at one copy of the bytes.
            record.stack.memory = {static_cast<std::uint32_t>(stack.size), appendMemory(stack.start, stack.size)};
            m_snapshot.memoryRecords[memoryCount++] = record.stack;
        }
    }
    align(4);
    // Each list is a 32-bit count followed by its records back to back: three threads make 4 + 3 *
    // 48 = 152 bytes.
    std::uint32_t listRva = append(&threadCount, sizeof(threadCount));
    append(m_snapshot.threadRecords, threadCount * sizeof(Minidump::Thread));
    directory[streams++] = {Minidump::ThreadListStream,
        {static_cast<std::uint32_t>(sizeof(threadCount) + threadCount * sizeof(Minidump::Thread)), listRva}};
    listRva = append(&memoryCount, sizeof(memoryCount));
    append(m_snapshot.memoryRecords, memoryCount * sizeof(Minidump::MemoryDescriptor));
    directory[streams++] = {Minidump::MemoryListStream,
        {static_cast<std::uint32_t>(sizeof(memoryCount) + memoryCount * sizeof(Minidump::MemoryDescriptor)), listRva}};

    // The exception.
    Minidump::ExceptionStreamRecord exception = {};
    // The exception reuses the crashed thread's context already in the file instead of writing a
    // second copy.
    exception.threadId = static_cast<std::uint32_t>(m_snapshot.threads[0].tid);
    exception.exceptionRecord.exceptionCode = static_cast<std::uint32_t>(m_snapshot.signalNumber);
    exception.exceptionRecord.exceptionFlags = static_cast<std::uint32_t>(m_snapshot.signalCode);
    exception.exceptionRecord.exceptionAddress = m_snapshot.faultAddress;
    exception.threadContext = {sizeof(Minidump::ContextAmd64), crashContextRva};
    directory[streams++] = {Minidump::ExceptionStream, {sizeof(exception), append(&exception, sizeof(exception))}};

    // Modules: names and build ids first, then the list.
    for (int i = 0; i < m_snapshot.moduleCount; ++i) {
        const CrashSnapshot::Module& module = m_snapshot.modules[i];
        Minidump::Module& record = m_snapshot.moduleRecords[i];
        record = {};
        record.baseOfImage = module.base;
        // The size is kept to 32 bits, as the record holds it.
        record.sizeOfImage = static_cast<std::uint32_t>(module.end - module.base);
        align(4);
        record.moduleNameRva = appendUtf16String(m_snapshot.maps + module.pathOffset, module.pathLength);
        if (module.buildIdLength > 0) {
            align(4);
            // The CodeView record is the 4-byte signature followed by the raw id: a 20-byte build
            // id makes a 24-byte record. Modules without an id keep cvRecord zero.
            const std::uint32_t signature = Minidump::kCvSignatureElfBuildId;
            const std::uint32_t cvRva = append(&signature, sizeof(signature));
            append(module.buildId, module.buildIdLength);
            record.cvRecord = {static_cast<std::uint32_t>(sizeof(signature) + module.buildIdLength), cvRva};
        }
    }
    align(4);
    const auto moduleCount = static_cast<std::uint32_t>(m_snapshot.moduleCount);
    listRva = append(&moduleCount, sizeof(moduleCount));
    // moduleRecords has the same indices as modules, so the list follows the module order.
    append(m_snapshot.moduleRecords, moduleCount * sizeof(Minidump::Module));
    directory[streams++] = {Minidump::ModuleListStream,
        {static_cast<std::uint32_t>(sizeof(moduleCount) + moduleCount * sizeof(Minidump::Module)), listRva}};

    // What the system said about the process, as it said it.
    directory[streams++] = {Minidump::LinuxMapsStream,
        {static_cast<std::uint32_t>(m_snapshot.mapsLength), append(m_snapshot.maps, m_snapshot.mapsLength)}};
    // The status stream is written only when /proc/self/status was read.
    if (m_snapshot.statusLength > 0) {
        directory[streams++] = {Minidump::LinuxProcStatusStream,
            {static_cast<std::uint32_t>(m_snapshot.statusLength), append(m_snapshot.status, m_snapshot.statusLength)}};
    }

    Minidump::Header header = {};
    header.signature = Minidump::kSignature;
    header.version = Minidump::kVersion;
    // Only the entries filled are counted: seven with the status, six without, so the directory
    // written is shorter than the room reserved.
    header.numberOfStreams = streams;
    header.streamDirectoryRva = sizeof(header);
    header.timeDateStamp = static_cast<std::uint32_t>(time(nullptr));
    writeAt(sizeof(header), directory, streams * sizeof(Minidump::Directory));
    writeAt(0, &header, sizeof(header));
    return m_ok;
}

std::uint32_t MinidumpWriter::append(const void* data, std::size_t size)
{
    // m_position moves on even after a failed write, so later offsets still match the layout;
    // writeAt does nothing once m_ok is false.
    const auto offset = static_cast<std::uint32_t>(m_position);
    writeAt(m_position, data, size);
    m_position += size;
    return offset;
}

std::uint32_t MinidumpWriter::appendMemory(std::uint64_t address, std::uint64_t size)
{
    const auto offset = static_cast<std::uint32_t>(m_position);
    std::uint64_t done = 0;
    while (done < size) {
        // Example: at 0x7ffc1234 with size 0x3000, the chunks are 0xdcc, 0x1000, 0x1000, then
        // 0x234, the last one set by the remaining size.
        const std::uint64_t chunk = size - done < kPageSize ? size - done : kPageSize - ((address + done) % kPageSize);
        // The system call itself, not the C library's: a memory checker's wrapper would take the
        // guard zones around objects on a stack for a fault of ours.
        const long written = syscall(SYS_pwrite64, m_fd, reinterpret_cast<const void*>(address + done), chunk,
            static_cast<off_t>(m_position + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write also counts as a failed chunk; a partial write instead moves done on,
        // and the next chunk starts inside the page.
        if (written <= 0) {
            // A page that vanished or cannot be read: the kernel refuses the copy, and zeros
            // keep the layout.
            writeAt(m_position + done, kZeroPage, chunk);
            // Stops only when the file itself can no longer be written; unreadable process memory
            // alone never ends the copy.
            if (!m_ok) {
                break;
            }
            done += chunk;
            continue;
        }
        done += static_cast<std::uint64_t>(written);
    }
    // Moves by the full size even after a break, keeping every later offset where the layout puts
    // it.
    m_position += size;
    return offset;
}

std::uint32_t MinidumpWriter::appendUtf16String(const char* utf8, std::size_t length)
{
    std::uint16_t units[kMaxPathUnits];
    // Capacity is one less than the buffer, which leaves room for the terminator; the units live
    // on this thread's stack, 8 KiB of it.
    const std::size_t count = utf8ToUtf16(utf8, length, units, kMaxPathUnits - 1);
    units[count] = 0;
    const auto bytes = static_cast<std::uint32_t>(count * sizeof(std::uint16_t));
    // The count is in bytes without the terminator, and the returned offset is that of the count,
    // not of the text.
    const std::uint32_t offset = append(&bytes, sizeof(bytes));
    append(units, (count + 1) * sizeof(std::uint16_t));
    return offset;
}

void MinidumpWriter::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (m_ok && done < size) {
        // pwrite at an absolute offset leaves the file offset alone, which lets the header and
        // directory be written at the start last; partial writes are resumed where they stopped.
        const ssize_t written = pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_ok = false;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
}

void MinidumpWriter::align(std::size_t boundary)
{
    // Example: at 118 with boundary 16, (16 - 6) % 16 = 10 bytes of padding; at 128 the outer % 16
    // turns 16 into 0.
    const std::uint64_t padding = (boundary - m_position % boundary) % boundary;
    if (padding > 0) {
        writeAt(m_position, kZeroPage, padding);
        m_position += padding;
    }
}

MinidumpWriter::Range MinidumpWriter::stackRange(std::uint64_t stackPointer) const
{
    Range range;
    // The range starts below rsp by the red zone, rounded down to 16: rsp 0x7ffd1000 gives
    // 0x7ffd0f80. If that address is not in a readable mapping, rsp itself is used instead.
    std::uint64_t start = (stackPointer > kRedZone ? stackPointer - kRedZone : 0) & ~std::uint64_t(15);
    const CrashSnapshot::Mapping* mapping = m_snapshot.mappingAt(start);
    if (!mapping || !mapping->readable) {
        mapping = m_snapshot.mappingAt(stackPointer);
        start = stackPointer;
    }
    if (!mapping || !mapping->readable) {
        // A stack that overflowed: its pointer left the stack's mapping for the gap below.
        mapping = nullptr;
        for (int i = 0; i < m_snapshot.mappingCount; ++i) {
            const CrashSnapshot::Mapping& candidate = m_snapshot.mappings[i];
            // The first readable mapping starting at most 0x10000 bytes above rsp is taken as the
            // stack the thread fell out of.
            if (candidate.readable && candidate.start > stackPointer && candidate.start - stackPointer <= 0x10000) {
                mapping = &candidate;
                break;
            }
        }
        if (!mapping) {
            return range;
        }
        start = mapping->start;
    }
    range.start = start;
    // The size is capped both at the mapping's end and at kMaxStackBytes.
    range.size = mapping->end - start < kMaxStackBytes ? mapping->end - start : kMaxStackBytes;
    return range;
}

void MinidumpWriter::fillContext(const CrashSnapshot::Thread& thread, void* out) const
{
    auto* context = static_cast<Minidump::ContextAmd64*>(out);
    std::memset(context, 0, sizeof(*context));
    // Control, integer and segment registers are always marked valid; ds, es, ss and the debug
    // registers stay zero from the memset.
    context->contextFlags
        = Minidump::kContextAmd64 | Minidump::kContextControl | Minidump::kContextInteger | Minidump::kContextSegments;
    const greg_t* registers = thread.context.uc_mcontext.gregs;
    const auto reg = [registers](int index) {
        return static_cast<std::uint64_t>(registers[index]);
    };
    context->rax = reg(REG_RAX);
    context->rcx = reg(REG_RCX);
    context->rdx = reg(REG_RDX);
    context->rbx = reg(REG_RBX);
    context->rsp = reg(REG_RSP);
    context->rbp = reg(REG_RBP);
    context->rsi = reg(REG_RSI);
    context->rdi = reg(REG_RDI);
    context->r8 = reg(REG_R8);
    context->r9 = reg(REG_R9);
    context->r10 = reg(REG_R10);
    context->r11 = reg(REG_R11);
    context->r12 = reg(REG_R12);
    context->r13 = reg(REG_R13);
    context->r14 = reg(REG_R14);
    context->r15 = reg(REG_R15);
    context->rip = reg(REG_RIP);
    context->eflags = static_cast<std::uint32_t>(reg(REG_EFL));
    // The kernel packs cs, gs and fs into one slot.
    const std::uint64_t segments = reg(REG_CSGSFS);
    // Bits 0 to 15 hold cs, 16 to 31 gs and 32 to 47 fs.
    context->cs = static_cast<std::uint16_t>(segments & 0xffff);
    context->gs = static_cast<std::uint16_t>((segments >> 16) & 0xffff);
    context->fs = static_cast<std::uint16_t>((segments >> 32) & 0xffff);
    if (thread.hasFpState) {
        context->contextFlags |= Minidump::kContextFloatingPoint;
        std::memcpy(context->floatSave, thread.fpState, sizeof(context->floatSave));
        // MXCSR sits at byte 24 of the FXSAVE image, and it is copied into its own field as well.
        std::memcpy(&context->mxCsr, thread.fpState + 24, sizeof(context->mxCsr));
    }
}
