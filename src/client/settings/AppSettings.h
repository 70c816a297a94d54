// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

/**
 * The user's service settings: read once from the settings store when made, written through to it
 * by each setter. Made on demand and dropped after use; belongs to the thread that made it.
 */
class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uuid READ uuid CONSTANT)
    Q_PROPERTY(QString promoCode READ promoCode WRITE setPromoCode)
    Q_PROPERTY(bool promoCodeAsked READ promoCodeAsked WRITE setPromoCodeAsked)
    Q_PROPERTY(bool promoCodeActivated READ promoCodeActivated WRITE setPromoCodeActivated)
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY accountIdChanged)
    Q_PROPERTY(QString accountPwd READ accountPwd WRITE setAccountPwd NOTIFY accountPwdChanged)
    Q_PROPERTY(QString affiliateCode READ affiliateCode WRITE setAffiliateCode NOTIFY affiliateCodeChanged)
    Q_PROPERTY(int promoCoins READ promoCoins WRITE setPromoCoins NOTIFY promoCoinsChanged)
    Q_PROPERTY(int friendsPromoCoins READ friendsPromoCoins WRITE setFriendsPromoCoins NOTIFY friendsPromoCoinsChanged)
    Q_PROPERTY(QString bundleName READ bundleName CONSTANT)
    Q_PROPERTY(QString bundleUuid READ bundleUuid CONSTANT)

public:
    // With a parent, the QObject parent deletes this object; without one, the creator owns it.
    explicit AppSettings(QObject* parent = nullptr);
    ~AppSettings() override;
    // As a QObject it can be neither copied nor moved; callers hold it by pointer.
    Q_DISABLE_COPY_MOVE(AppSettings)

    Q_INVOKABLE QString uuid() const;
    // Q_INVOKABLE makes each accessor callable by name through Qt's meta-object system, as well as
    // through the properties above.
    Q_INVOKABLE QString promoCode() const;
    Q_INVOKABLE void setPromoCode(const QString& pc);
    // The promo code and its two flags have no NOTIFY signal, so bound readers are not told when
    // they change.
    Q_INVOKABLE bool promoCodeAsked() const;
    Q_INVOKABLE void setPromoCodeAsked(bool asked);
    Q_INVOKABLE bool promoCodeActivated() const;
    Q_INVOKABLE void setPromoCodeActivated(bool a);
    Q_INVOKABLE QString accountId() const;
    Q_INVOKABLE void setAccountId(const QString& id);
    Q_INVOKABLE QString accountPwd() const;
    Q_INVOKABLE void setAccountPwd(const QString& pwd);
    Q_INVOKABLE QString affiliateCode() const;
    Q_INVOKABLE void setAffiliateCode(const QString& c);
    Q_INVOKABLE int promoCoins() const;
    Q_INVOKABLE void setPromoCoins(int i);
    Q_INVOKABLE int friendsPromoCoins() const;
    Q_INVOKABLE void setFriendsPromoCoins(int i);
    /** Left in the store by another program; never written here. */
    Q_INVOKABLE QString bundleName() const;
    Q_INVOKABLE QString bundleUuid() const;

signals:
    // Each signal comes only from its setter, and only when storeChanged found a different value.
    void accountIdChanged();
    void accountPwdChanged();
    void affiliateCodeChanged();
    void promoCoinsChanged();
    void friendsPromoCoinsChanged();

private:
    // Shared by the five notifying setters: it updates the cache and writes through, returning
    // true only on a change.
    template <typename T>
    bool storeChanged(T& cached, const T& value, const QString& key);

    // Read once from installUuid, hence the CONSTANT property; it is empty when no id existed when
    // the object was made.
    QString m_uuid;
    QString m_promoCode;
    // These defaults match the fallbacks the constructor passes to QSettings::value.
    bool m_promoCodeAsked = false;
    bool m_promoCodeActivated = false;
    QString m_accountId;
    QString m_accountPwd;
    QString m_affiliateCode;
    int m_promoCoins = 0;
    int m_friendsPromoCoins = 0;
    // Filled only from the store, never written by this class.
    QString m_bundleName;
    QString m_bundleUuid;
};
