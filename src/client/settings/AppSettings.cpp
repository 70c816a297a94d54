// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/settings/AppSettings.h"

#include <QSettings>
#include <QVariant>

#include "client/settings/AppInfo.h"

namespace
{
// Keys of the per-user settings store that main sets up through the organization and application
// names; each value below is read once by the constructor and written back by its setter.
const QString kPromoCode = QStringLiteral("promoCode");
const QString kPromoCodeAsked = QStringLiteral("promoCodeAsked");
const QString kPromoCodeActivated = QStringLiteral("promoCodeActivated");
const QString kAccountId = QStringLiteral("accountId");
const QString kAccountPwd = QStringLiteral("accountPwd");
const QString kAffiliateCode = QStringLiteral("affiliateCode");
const QString kPromoCoins = QStringLiteral("promoCoins");
const QString kFriendsPromoCoins = QStringLiteral("friendsPromoCoins");
const QString kBundleName = QStringLiteral("bundleName");
const QString kBundleUuid = QStringLiteral("bundleUuid");

// Opens a fresh QSettings for every write, so it is never held between calls, and any settings
// object opened afterwards sees the new value.
void store(const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.setValue(key, value);
    // Written through at once: a crash right after a change loses nothing.
    settings.sync();
}
} // namespace

// The constructor takes a snapshot of the store. A value another object writes later, such as a
// uuid made by createInstallUuid after this object exists, is not seen here. Missing keys give
// empty text, false or 0.
AppSettings::AppSettings(QObject* parent)
    : QObject(parent)
    , m_uuid(installUuid())
{
    const QSettings settings;
    m_promoCode = settings.value(kPromoCode).toString();
    m_promoCodeAsked = settings.value(kPromoCodeAsked, false).toBool();
    m_promoCodeActivated = settings.value(kPromoCodeActivated, false).toBool();
    m_accountId = settings.value(kAccountId).toString();
    m_accountPwd = settings.value(kAccountPwd).toString();
    m_affiliateCode = settings.value(kAffiliateCode).toString();
    m_promoCoins = settings.value(kPromoCoins, 0).toInt();
    m_friendsPromoCoins = settings.value(kFriendsPromoCoins, 0).toInt();
    m_bundleName = settings.value(kBundleName).toString();
    m_bundleUuid = settings.value(kBundleUuid).toString();
}

AppSettings::~AppSettings() = default;

// Writes only when the value differs from this object's cached copy, and returns whether it wrote.
// For example, setPromoCoins(5) twice stores 5 and emits once; the second call returns false and
// touches nothing. The comparison is against the cache, not the store.
template <typename T>
bool AppSettings::storeChanged(T& cached, const T& value, const QString& key)
{
    if (cached == value) {
        return false;
    }
    cached = value;
    // QVariant::fromValue keeps the stored type the same as the field's type: QString or int.
    store(key, QVariant::fromValue(value));
    return true;
}

QString AppSettings::uuid() const
{
    return m_uuid;
}

QString AppSettings::promoCode() const
{
    return m_promoCode;
}

// Unlike the notifying setters, this stores every time, even for an unchanged value, and emits no
// signal. The two promo flags below work the same way.
void AppSettings::setPromoCode(const QString& pc)
{
    m_promoCode = pc;
    store(kPromoCode, pc);
}

bool AppSettings::promoCodeAsked() const
{
    return m_promoCodeAsked;
}

void AppSettings::setPromoCodeAsked(bool asked)
{
    m_promoCodeAsked = asked;
    store(kPromoCodeAsked, asked);
}

bool AppSettings::promoCodeActivated() const
{
    return m_promoCodeActivated;
}

void AppSettings::setPromoCodeActivated(bool a)
{
    m_promoCodeActivated = a;
    store(kPromoCodeActivated, a);
}

QString AppSettings::accountId() const
{
    return m_accountId;
}

void AppSettings::setAccountId(const QString& id)
{
    // The signal is emitted only after the new id has been cached and synced, so a slot that reads
    // it back gets the new value.
    if (storeChanged(m_accountId, id, kAccountId)) {
        emit accountIdChanged();
    }
}

QString AppSettings::accountPwd() const
{
    return m_accountPwd;
}

void AppSettings::setAccountPwd(const QString& pwd)
{
    // The password goes into the settings file as given; secureSettingsFile is what limits who can
    // read that file.
    if (storeChanged(m_accountPwd, pwd, kAccountPwd)) {
        emit accountPwdChanged();
    }
}

QString AppSettings::affiliateCode() const
{
    return m_affiliateCode;
}

void AppSettings::setAffiliateCode(const QString& c)
{
    if (storeChanged(m_affiliateCode, c, kAffiliateCode)) {
        emit affiliateCodeChanged();
    }
}

int AppSettings::promoCoins() const
{
    return m_promoCoins;
}

void AppSettings::setPromoCoins(int i)
{
    // On reading, a stored value that is not a number comes back as 0 from toInt, the same as a
    // missing key.
    if (storeChanged(m_promoCoins, i, kPromoCoins)) {
        emit promoCoinsChanged();
    }
}

int AppSettings::friendsPromoCoins() const
{
    return m_friendsPromoCoins;
}

void AppSettings::setFriendsPromoCoins(int i)
{
    if (storeChanged(m_friendsPromoCoins, i, kFriendsPromoCoins)) {
        emit friendsPromoCoinsChanged();
    }
}

// There is no setter: both bundle values keep what the constructor read.
QString AppSettings::bundleName() const
{
    return m_bundleName;
}

QString AppSettings::bundleUuid() const
{
    return m_bundleUuid;
}
