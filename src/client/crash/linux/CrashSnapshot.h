// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <ucontext.h>

#include "client/crash/linux/MinidumpFormat.h"

/**
 * Everything a minidump of this process is made of, gathered after a crash into memory reserved
 * up front: the memory map, the modules with their build ids, every thread's registers. Lives in
 * a mapping of the crash catcher; filled on the crashed thread.
 */
struct CrashSnapshot
{
    static constexpr std::size_t kMapsCapacity = 4u << 20;
    static constexpr std::size_t kStatusCapacity = 16u << 10;
    static constexpr int kMaxMappings = 32768;
    static constexpr int kMaxModules = 4096;
    static constexpr int kMaxThreads = 1024;
    static constexpr int kMaxBuildIdBytes = 64;
    static constexpr std::size_t kFpStateBytes = 512;

    struct Mapping
    {
        std::uint64_t start;
        std::uint64_t end;
        std::uint64_t offset;
        std::uint64_t inode;
        std::uint32_t pathOffset;
        std::uint32_t pathLength;
        bool readable;
    };

    struct Module
    {
        std::uint64_t base;
        std::uint64_t end;
        std::uint64_t inode;
        std::uint32_t pathOffset;
        std::uint32_t pathLength;
        std::uint32_t buildIdLength;
        std::uint8_t buildId[kMaxBuildIdBytes];
    };

    struct Thread
    {
        pid_t tid;
        /** 0 asked to stop, 1 registers taken; only taken threads go into the dump. */
        std::atomic<int> state;
        ucontext_t context;
        bool hasFpState;
        alignas(16) std::uint8_t fpState[kFpStateBytes];
    };

    /** Facts about the machine, learnt when the catcher was installed. */
    struct System
    {
        std::uint8_t processorCount;
        std::uint16_t processorLevel;
        std::uint16_t processorRevision;
        std::uint32_t vendorId[3];
        std::uint32_t versionInformation;
        std::uint32_t featureInformation;
        std::uint32_t amdExtendedFeatures;
        std::uint32_t kernelMajor;
        std::uint32_t kernelMinor;
        std::uint32_t kernelPatch;
        /** The kernel's description as uname gives it, in UTF-16. */
        std::uint16_t description[512];
        std::uint32_t descriptionLength;
    };

    System system;
    /** /proc/self/maps as read, and its lines parsed. */
    char maps[kMapsCapacity];
    std::size_t mapsLength;
    Mapping mappings[kMaxMappings];
    int mappingCount;
    Module modules[kMaxModules];
    int moduleCount;
    /** /proc/self/status as read. */
    char status[kStatusCapacity];
    std::size_t statusLength;
    /** The crashed thread first. */
    Thread threads[kMaxThreads];
    int threadCount;

    /** Room for the records of the file while it is written. */
    Minidump::Thread threadRecords[kMaxThreads];
    Minidump::MemoryDescriptor memoryRecords[kMaxThreads];
    Minidump::Module moduleRecords[kMaxModules];

    int signalNumber;
    int signalCode;
    std::uint64_t faultAddress;

    /** The mapping holding address, or null. */
    const Mapping* mappingAt(std::uint64_t address) const;
    /** The module holding address, or null. */
    const Module* moduleAt(std::uint64_t address) const;
    /** Whether [address, address + length) lies inside one readable mapping. */
    bool isReadable(std::uint64_t address, std::uint64_t length) const;
};
