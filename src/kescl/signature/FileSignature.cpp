// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/FileSignature.h"

#include <new>

#include "kescl/signature/AppendedSignature.h"
#include "kescl/signature/CmsSignature.h"
#include "kescl/signature/MachineSignatureSettings.h"
#include "kescl/signature/RevocationListFetcher.h"
#include "kescl/signature/RevocationLists.h"
#include "kescl/signature/linux/FileDescriptor.h"
#include "kescl/signature/linux/ReadOnlyFileMapping.h"
#include "kescl/signature/linux/ResourceShortage.h"
#include "kescl/signature/linux/RevocationListCache.h"

namespace
{

/** The checks asked for, over one mapping of the file so that both look at the same bytes. */
bool checkDescriptor(int fd, bool checkTrust, const QString* expected, QString* signer)
{
    // Every later step reads through this one mapping, which lives until the function returns.
    const ReadOnlyFileMapping file(fd);
    if (!file.isValid()) {
        return false;
    }
    const AppendedSignature appended(file.data(), file.size());
    if (!appended.isValid()) {
        return false;
    }
    const CmsSignature signature(appended.signature(), appended.signatureSize());
    if (!signature.isValid()) {
        return false;
    }
    // The name first: a file of another signer is refused before any revocation list is fetched.
    QString name;
    // winVerifyTrustFile passes neither pointer, so it never reads the name.
    if (expected || signer) {
        if (!signature.firstSignerDisplayName(name)) {
            return false;
        }
        // The name is written before the comparison, so a caller passing both pointers would get
        // it even when it differs.
        if (signer) {
            *signer = name;
        }
        // The same UTF-16 code units: letter case counts and nothing is trimmed.
        if (expected && name != *expected) {
            return false;
        }
    }
    // signerDisplayName stops here, having read the name without verifying anything.
    if (!checkTrust) {
        return true;
    }
    // The settings, cache, fetcher and lists are built afresh on each call.
    const MachineSignatureSettings trust = MachineSignatureSettings::read();
    const RevocationListCache cache(RevocationListCache::defaultFolder());
    const RevocationListFetcher fetcher;
    const RevocationLists revocation(trust.crlFolder(), cache, fetcher);
    return signature.verify(appended.content(), appended.contentSize(), trust, revocation);
}

} // namespace

bool verifyFileSignature(const std::string& utf8Path, bool ignoreSwitch)
{
    // The switch is read only without ignoreSwitch. When it is off, the file is never opened.
    if (!ignoreSwitch && MachineSignatureSettings::read().isCheckSwitchedOff()) {
        return true;
    }
    // QString::fromStdString reads the path as UTF-8.
    return isFileSignedBy(QString::fromStdString(utf8Path), QString::fromLatin1(kExpectedFileSigner));
}

bool isFileSignedBy(const QString& path, const QString& expected)
{
    const FileDescriptor fd = FileDescriptor::openRegularFile(path);
    return fd.isValid() && isDescriptorSignedBy(fd.get(), expected);
}

bool winVerifyTrustFile(const QString& path)
{
    const FileDescriptor fd = FileDescriptor::openRegularFile(path);
    return fd.isValid() && checkDescriptor(fd.get(), true, nullptr, nullptr);
}

bool signerDisplayName(const QString& path, QString& name)
{
    // name is cleared first, so any failure leaves it empty; it is only set once the name has been
    // read.
    name.clear();
    const FileDescriptor fd = FileDescriptor::openRegularFile(path);
    return fd.isValid() && checkDescriptor(fd.get(), false, nullptr, &name);
}

bool isDescriptorSignedBy(int fd, const QString& expected)
{
    // Refused and NotMade both give false here.
    return checkDescriptorSigner(fd, expected) == SignatureCheck::Signed;
}

SignatureCheck checkDescriptorSigner(int fd, const QString& expected)
{
    // The scope spans the whole check, and seen() is asked while it is still alive.
    const ResourceShortage::Scope scope;
    try {
        if (checkDescriptor(fd, true, &expected, nullptr)) {
            return SignatureCheck::Signed;
        }
    } catch (const std::bad_alloc&) {
        return SignatureCheck::NotMade;
    }
    // A false check counts as NotMade when a shortage was seen during it, and as Refused
    // otherwise.
    return ResourceShortage::seen() ? SignatureCheck::NotMade : SignatureCheck::Refused;
}
