// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestOwnUser.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
/** The group every Debian system has for its ordinary users. */
constexpr gid_t kUsersGroup = 100;
} // namespace

bool TestOwnUser::isSuperuser()
{
    // Uses the effective uid, so it reflects the identity the process acts as.
    return ::geteuid() == 0;
}

QString TestOwnUser::owner()
{
    return QStringLiteral("%1:%2").arg(::geteuid()).arg(::getegid());
}

// Private means the effective group bears the user's name and lists nobody else. User "ana" with
// group "ana" of members {} or {"ana"} gives "ana"; a group "staff" gives "".
QString TestOwnUser::privateGroup()
{
    const struct passwd* user = ::getpwuid(::geteuid());
    if (!user) {
        return {};
    }
    const QString name = QString::fromLocal8Bit(user->pw_name);
    const struct group* own = ::getgrgid(::getegid());
    if (!own || name != QString::fromLocal8Bit(own->gr_name)) {
        return {};
    }
    for (char** member = own->gr_mem; member && *member; ++member) {
        if (name != QString::fromLocal8Bit(*member)) {
            return {};
        }
    }
    return name;
}

qint64 TestOwnUser::sharedGroup()
{
    // The superuser may give files to any group, so the fixed group id 100 is used.
    if (isSuperuser()) {
        return kUsersGroup;
    }
    // Counts the supplementary groups, then returns the first one that is not the effective group.
    // A failed second call, or a count that changed between the calls, gives -1.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? size_t(count) : 0);
    if (count <= 0 || ::getgroups(count, groups.data()) != count) {
        return -1;
    }
    for (gid_t group : groups) {
        if (group != ::getegid()) {
            return group;
        }
    }
    return -1;
}
