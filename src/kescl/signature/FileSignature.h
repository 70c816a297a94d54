// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Whether a program file comes from the maker: the first signer of the CMS signature appended to
// it must verify against the trusted certificates, revocation checked along its chain, and its
// simple display name must be exactly the maker's. Every failure is a plain false. Stateless and
// safe on any thread; each call reads the trusted certificates and revocation lists afresh, and a
// list that is not at hand is fetched from the network, which blocks the caller for a while.

#include <string>

#include <QString>

/** The signer every program the system runs must carry. */
constexpr const char* kExpectedFileSigner = "Brenmark Ltd.";

/**
 * True when the file may be run: signed by the maker, or the machine settings switched the check
 * off (then even a missing file passes). With ignoreSwitch the switch is not read at all.
 */
bool verifyFileSignature(const std::string& utf8Path, bool ignoreSwitch);

/** The signature verifies and its first signer's display name equals expected exactly. */
bool isFileSignedBy(const QString& path, const QString& expected);

/** The file carries a signature that verifies against the trusted certificates. */
bool winVerifyTrustFile(const QString& path);

/** The simple display name of the first signer of the file's signature, without verifying it. */
bool signerDisplayName(const QString& path, QString& name);

/** What a signer check found. */
enum class SignatureCheck
{
    /** The file may be run. */
    Signed,
    /** The file was looked at and may not be run. */
    Refused,
    /** The process ran short of descriptors or memory: the file was not judged at all. */
    NotMade,
};

/**
 * isDescriptorSignedBy, telling a check that could not be made apart from a refusal: a shortage
 * anywhere in it (the trusted certificates, the revocation lists, the file's own mapping) never
 * reads as a bad signature.
 */
SignatureCheck checkDescriptorSigner(int fd, const QString& expected);

/**
 * isFileSignedBy for a file already open: the bytes checked are the bytes of this descriptor, for
 * callers that go on to run exactly what was checked.
 */
bool isDescriptorSignedBy(int fd, const QString& expected);
