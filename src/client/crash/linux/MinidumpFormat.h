// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

// The records of the minidump file format as debuggers read them: little-endian, packed as the
// format lays them out (4-byte packing), with the Linux extensions of the stream directory.
namespace Minidump
{
constexpr uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr uint32_t kVersion = 0xa793;

// The stream types this writer places in the directory; the last two carry raw text from /proc.
enum StreamType : uint32_t
{
    ThreadListStream = 3,
    ModuleListStream = 4,
    MemoryListStream = 5,
    ExceptionStream = 6,
    SystemInfoStream = 7,
    LinuxProcStatusStream = 0x47670004,
    LinuxMapsStream = 0x47670009,
};

constexpr uint16_t kProcessorArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;
// Flag bits OR-ed into contextFlags: the architecture bit plus one bit for each register group
// that holds valid values; the floating-point bit is set only when a thread's FP state was
// captured.
constexpr uint32_t kContextAmd64 = 0x00100000;
constexpr uint32_t kContextControl = 0x1;
constexpr uint32_t kContextInteger = 0x2;
constexpr uint32_t kContextSegments = 0x4;
constexpr uint32_t kContextFloatingPoint = 0x8;
/** CodeView record signature of an ELF build id ("BpEL"). */
constexpr uint32_t kCvSignatureElfBuildId = 0x4270454c;

#pragma pack(push, 4)
// A byte range in the file; rva is the offset from the file's start, and being 32 bits it cannot
// reach past 4 GiB.
struct LocationDescriptor
{
    uint32_t dataSize;
    uint32_t rva;
};

// A copy of process memory that starts at startOfMemoryRange, stored at memory.rva.
struct MemoryDescriptor
{
    uint64_t startOfMemoryRange;
    LocationDescriptor memory;
};

// Lives at offset 0 and is written last, once the stream count is known.
struct Header
{
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};

// One entry per stream, in the array that streamDirectoryRva points to.
struct Directory
{
    uint32_t streamType;
    LocationDescriptor location;
};

// csdVersionRva points at a length-prefixed UTF-16 string, where the writer puts the kernel
// description.
struct SystemInfo
{
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};

// The writer fills only threadId, stack and threadContext, and leaves the rest zero.
struct Thread
{
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MemoryDescriptor stack;
    LocationDescriptor threadContext;
};

// Left zero by the writer; only its 52-byte size matters to the layout.
struct FixedFileInfo
{
    uint32_t fields[13];
};

// 4-byte packing matters here: the fields add up to 108 bytes, while natural alignment would pad
// reserved0 from offset 92 to 96 and make it 112.
struct Module
{
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    LocationDescriptor cvRecord;
    LocationDescriptor miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};

// The writer stores the signal number in exceptionCode and si_code in exceptionFlags.
struct ExceptionRecord
{
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};

// threadContext points at the crashed thread's registers, the same bytes its thread record refers
// to.
struct ExceptionStreamRecord
{
    uint32_t threadId;
    uint32_t alignment;
    ExceptionRecord exceptionRecord;
    LocationDescriptor threadContext;
};

struct Uint128
{
    uint64_t low;
    uint64_t high;
};

/** The register context of one x86-64 thread. */
struct ContextAmd64
{
    uint64_t parameterHome[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t cs, ds, es, fs, gs, ss;
    uint32_t eflags;
    uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    /** The FXSAVE area: x87, MXCSR and the sixteen XMM registers. */
    uint8_t floatSave[512];
    Uint128 vectorRegister[26];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};
#pragma pack(pop)

// The sizes the format's readers expect: a field changed by mistake fails the build instead of
// shifting every later record in the file.
static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(MemoryDescriptor) == 16);
static_assert(sizeof(ExceptionStreamRecord) == 168);
static_assert(sizeof(ContextAmd64) == 1232);
} // namespace Minidump
