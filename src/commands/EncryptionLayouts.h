// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Encryption layouts. The blocks of the controller's drive encryption commands, one per operation. Most
// carry the caller's credentials (a 16-byte password and a 32-bit role); passwords, keys, questions and
// answers travel as byte arrays. Every structure is packed and little-endian; the static_asserts pin each
// field to its offset in the controller buffer.

// ENCRYPTION_SET_MODE, 512 bytes.
struct ENCRYPTION_SET_MODE
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    Layout::DWord dwAction;
    std::uint8_t reserved1[488];
};

static_assert(offsetof(ENCRYPTION_SET_MODE, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_SET_MODE, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_SET_MODE, dwAction) == 20);
static_assert(offsetof(ENCRYPTION_SET_MODE, reserved1) == 24);
static_assert(sizeof(ENCRYPTION_SET_MODE) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_SET_MODE>);

// ENCRYPTION_RETURN_TO_FACTORY, 512 bytes.
struct ENCRYPTION_RETURN_TO_FACTORY
{
    Layout::DWord dwAction;
    std::uint8_t bKEK[64];
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t reserved1[424];
};

static_assert(offsetof(ENCRYPTION_RETURN_TO_FACTORY, dwAction) == 0);
static_assert(offsetof(ENCRYPTION_RETURN_TO_FACTORY, bKEK) == 4);
static_assert(offsetof(ENCRYPTION_RETURN_TO_FACTORY, bPassword) == 68);
static_assert(offsetof(ENCRYPTION_RETURN_TO_FACTORY, dwRole) == 84);
static_assert(offsetof(ENCRYPTION_RETURN_TO_FACTORY, reserved1) == 88);
static_assert(sizeof(ENCRYPTION_RETURN_TO_FACTORY) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_RETURN_TO_FACTORY>);

// ENCRYPTION_LOCK_FIRMWARE, 512 bytes.
struct ENCRYPTION_LOCK_FIRMWARE
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    Layout::DWord dwAction;
    std::uint8_t reserved1[488];
};

static_assert(offsetof(ENCRYPTION_LOCK_FIRMWARE, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_LOCK_FIRMWARE, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_LOCK_FIRMWARE, dwAction) == 20);
static_assert(offsetof(ENCRYPTION_LOCK_FIRMWARE, reserved1) == 24);
static_assert(sizeof(ENCRYPTION_LOCK_FIRMWARE) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_LOCK_FIRMWARE>);

// ENCRYPTION_PASSWORD, 512 bytes. Changes a role's password: the caller's role and password, the role to
// change and its new password.
struct ENCRYPTION_PASSWORD
{
    Layout::DWord dwMyRole;
    std::uint8_t bMyPassword[16];
    Layout::DWord dwRoleToChange;
    std::uint8_t bNewPassword[16];
    std::uint8_t reserved1[472];
};

static_assert(offsetof(ENCRYPTION_PASSWORD, dwMyRole) == 0);
static_assert(offsetof(ENCRYPTION_PASSWORD, bMyPassword) == 4);
static_assert(offsetof(ENCRYPTION_PASSWORD, dwRoleToChange) == 20);
static_assert(offsetof(ENCRYPTION_PASSWORD, bNewPassword) == 24);
static_assert(offsetof(ENCRYPTION_PASSWORD, reserved1) == 40);
static_assert(sizeof(ENCRYPTION_PASSWORD) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_PASSWORD>);

// ENCRYPTION_VERIFY_PASSWORD, 512 bytes.
struct ENCRYPTION_VERIFY_PASSWORD
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t reserved1[492];
};

static_assert(offsetof(ENCRYPTION_VERIFY_PASSWORD, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_VERIFY_PASSWORD, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_VERIFY_PASSWORD, reserved1) == 20);
static_assert(sizeof(ENCRYPTION_VERIFY_PASSWORD) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_VERIFY_PASSWORD>);

// ENCRYPTION_LOCAL_KEK, 512 bytes.
struct ENCRYPTION_LOCAL_KEK
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t bLocalKEK[32];
    std::uint8_t reserved1[460];
};

static_assert(offsetof(ENCRYPTION_LOCAL_KEK, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK, bLocalKEK) == 20);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK, reserved1) == 52);
static_assert(sizeof(ENCRYPTION_LOCAL_KEK) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_LOCAL_KEK>);

// ENCRYPTION_IKEK, 512 bytes.
struct ENCRYPTION_IKEK
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t bIKEK[64];
    std::uint8_t reserved1[428];
};

static_assert(offsetof(ENCRYPTION_IKEK, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_IKEK, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_IKEK, bIKEK) == 20);
static_assert(offsetof(ENCRYPTION_IKEK, reserved1) == 84);
static_assert(sizeof(ENCRYPTION_IKEK) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_IKEK>);

// ENCRYPTION_REKEY, 512 bytes.
struct ENCRYPTION_REKEY
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    Layout::DWord dwKeyType;
    Layout::DWord dwIndex;
    Layout::DWord dwDriveType;
    std::uint8_t reserved1[480];
};

static_assert(offsetof(ENCRYPTION_REKEY, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_REKEY, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_REKEY, dwKeyType) == 20);
static_assert(offsetof(ENCRYPTION_REKEY, dwIndex) == 24);
static_assert(offsetof(ENCRYPTION_REKEY, dwDriveType) == 28);
static_assert(offsetof(ENCRYPTION_REKEY, reserved1) == 32);
static_assert(sizeof(ENCRYPTION_REKEY) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_REKEY>);

// ENCRYPTION_PASSWORD_RECOVERY, 512 bytes.
struct ENCRYPTION_PASSWORD_RECOVERY
{
    std::uint8_t bQuestion[256];
    std::uint8_t reserved1[256];
};

static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY, bQuestion) == 0);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY, reserved1) == 256);
static_assert(sizeof(ENCRYPTION_PASSWORD_RECOVERY) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_PASSWORD_RECOVERY>);

// ENCRYPTION_GET_KEY, 512 bytes.
struct ENCRYPTION_GET_KEY
{
    std::uint8_t bKey[32];
    std::uint8_t reserved1[480];
};

static_assert(offsetof(ENCRYPTION_GET_KEY, bKey) == 0);
static_assert(offsetof(ENCRYPTION_GET_KEY, reserved1) == 32);
static_assert(sizeof(ENCRYPTION_GET_KEY) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_GET_KEY>);

// ENCRYPTION_GET_SERVER, 512 bytes.
struct ENCRYPTION_GET_SERVER
{
    std::uint8_t bServerName[64];
    std::uint8_t reserved1[448];
};

static_assert(offsetof(ENCRYPTION_GET_SERVER, bServerName) == 0);
static_assert(offsetof(ENCRYPTION_GET_SERVER, reserved1) == 64);
static_assert(sizeof(ENCRYPTION_GET_SERVER) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_GET_SERVER>);

// ENCRYPTION_PASSWORD_RECOVERY_PARAMS, 512 bytes. Read with SetEncryptionRecoveryParamsTrait.
struct ENCRYPTION_PASSWORD_RECOVERY_PARAMS
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t bQuestion[256];
    std::uint8_t bAnswer[64];
    std::uint8_t reserved1[172];
};

static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, bQuestion) == 20);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, bAnswer) == 276);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, reserved1) == 340);
static_assert(sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_PASSWORD_RECOVERY_PARAMS>);

// ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK, 512 bytes.
struct ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK
{
    std::uint8_t bAnswer[64];
    std::uint8_t bNewPassword[16];
    std::uint8_t reserved1[432];
};

static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK, bAnswer) == 0);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK, bNewPassword) == 64);
static_assert(offsetof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK, reserved1) == 80);
static_assert(sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK>);

// ENCRYPTION_SERVER_NAME, 512 bytes.
struct ENCRYPTION_SERVER_NAME
{
    std::uint8_t bServerName[64];
    std::uint8_t reserved1[448];
};

static_assert(offsetof(ENCRYPTION_SERVER_NAME, bServerName) == 0);
static_assert(offsetof(ENCRYPTION_SERVER_NAME, reserved1) == 64);
static_assert(sizeof(ENCRYPTION_SERVER_NAME) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_SERVER_NAME>);

// ENCRYPTION_RESCAN_KEYS, 512 bytes.
struct ENCRYPTION_RESCAN_KEYS
{
    std::uint8_t reserved1[512];
};

static_assert(offsetof(ENCRYPTION_RESCAN_KEYS, reserved1) == 0);
static_assert(sizeof(ENCRYPTION_RESCAN_KEYS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_RESCAN_KEYS>);

// ENCRYPTION_BOOT_PASSWORD, 512 bytes.
struct ENCRYPTION_BOOT_PASSWORD
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t bBootPassword[128];
    std::uint8_t reserved1[364];
};

static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD, bBootPassword) == 20);
static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD, reserved1) == 148);
static_assert(sizeof(ENCRYPTION_BOOT_PASSWORD) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_BOOT_PASSWORD>);

// ENCRYPTION_UNLOCK_VOLUMES, 4096 bytes. The one 4096-byte block: a count and 3968 bytes of boot
// passwords.
struct ENCRYPTION_UNLOCK_VOLUMES
{
    std::uint8_t bCount;
    std::uint8_t bBootPassword[3968];
    std::uint8_t reserved1[127];
};

static_assert(offsetof(ENCRYPTION_UNLOCK_VOLUMES, bCount) == 0);
static_assert(offsetof(ENCRYPTION_UNLOCK_VOLUMES, bBootPassword) == 1);
static_assert(offsetof(ENCRYPTION_UNLOCK_VOLUMES, reserved1) == 3969);
static_assert(sizeof(ENCRYPTION_UNLOCK_VOLUMES) == 4096);
static_assert(Layout::isControllerLayout<ENCRYPTION_UNLOCK_VOLUMES>);

// ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, 512 bytes.
struct ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    std::uint8_t bKeyName[32];
    std::uint8_t reserved1[460];
};

static_assert(offsetof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, bKeyName) == 20);
static_assert(offsetof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, reserved1) == 52);
static_assert(sizeof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT>);

// ENCRYPTION_BOOT_PASSWORD_STATUS, 512 bytes. Reply of SenseEncryptionBootPasswordStatusTrait.
struct ENCRYPTION_BOOT_PASSWORD_STATUS
{
    Layout::Word wStatus;
    std::uint8_t reserved1[510];
};

static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD_STATUS, wStatus) == 0);
static_assert(offsetof(ENCRYPTION_BOOT_PASSWORD_STATUS, reserved1) == 2);
static_assert(sizeof(ENCRYPTION_BOOT_PASSWORD_STATUS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_BOOT_PASSWORD_STATUS>);

// ENCRYPTION_BOOT_STATUS, 512 bytes. Reply of SenseEncryptionBootStatusTrait.
struct ENCRYPTION_BOOT_STATUS
{
    Layout::DWord dwCompleteStatus;
    Layout::DWord dwBootStatus;
    std::uint8_t reserved1[504];
};

static_assert(offsetof(ENCRYPTION_BOOT_STATUS, dwCompleteStatus) == 0);
static_assert(offsetof(ENCRYPTION_BOOT_STATUS, dwBootStatus) == 4);
static_assert(offsetof(ENCRYPTION_BOOT_STATUS, reserved1) == 8);
static_assert(sizeof(ENCRYPTION_BOOT_STATUS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_BOOT_STATUS>);

// ENCRYPTION_PASSWORD_STATUS, 512 bytes. Reply of SenseEncryptionPasswordStatusTrait: role count,
// remaining attempts and lockout seconds for the crypto role and for the user role.
struct ENCRYPTION_PASSWORD_STATUS
{
    Layout::DWord dwNumberOfRoles;
    Layout::DWord dwCryptoAttemptsRemaining;
    Layout::DWord dwCryptoLockoutSecondsRemaining;
    Layout::DWord dwUserAttemptsRemaining;
    Layout::DWord dwUserLockoutSecondsRemaining;
    std::uint8_t reserved1[492];
};

static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, dwNumberOfRoles) == 0);
static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, dwCryptoAttemptsRemaining) == 4);
static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, dwCryptoLockoutSecondsRemaining) == 8);
static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, dwUserAttemptsRemaining) == 12);
static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, dwUserLockoutSecondsRemaining) == 16);
static_assert(offsetof(ENCRYPTION_PASSWORD_STATUS, reserved1) == 20);
static_assert(sizeof(ENCRYPTION_PASSWORD_STATUS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_PASSWORD_STATUS>);

// ENCRYPTION_KEY_MANAGER_STATUS, 512 bytes. Reply of SenseEncryptionKeyManagerStatusTrait.
struct ENCRYPTION_KEY_MANAGER_STATUS
{
    std::uint8_t bRetreivalStatus;
    std::uint8_t bConnectionStatus;
    std::uint8_t reserved1[510];
};

static_assert(offsetof(ENCRYPTION_KEY_MANAGER_STATUS, bRetreivalStatus) == 0);
static_assert(offsetof(ENCRYPTION_KEY_MANAGER_STATUS, bConnectionStatus) == 1);
static_assert(offsetof(ENCRYPTION_KEY_MANAGER_STATUS, reserved1) == 2);
static_assert(sizeof(ENCRYPTION_KEY_MANAGER_STATUS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_KEY_MANAGER_STATUS>);

// ENCRYPTION_IKEK_STATUS, 512 bytes. Reply of SenseEncryptionIKEKStatusTrait.
struct ENCRYPTION_IKEK_STATUS
{
    std::uint8_t bIkek;
    std::uint8_t bIkekReset;
    std::uint8_t bControllerKey;
    std::uint8_t reserved1[509];
};

static_assert(offsetof(ENCRYPTION_IKEK_STATUS, bIkek) == 0);
static_assert(offsetof(ENCRYPTION_IKEK_STATUS, bIkekReset) == 1);
static_assert(offsetof(ENCRYPTION_IKEK_STATUS, bControllerKey) == 2);
static_assert(offsetof(ENCRYPTION_IKEK_STATUS, reserved1) == 3);
static_assert(sizeof(ENCRYPTION_IKEK_STATUS) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_IKEK_STATUS>);

// ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, 512 bytes. Reply of SenseEncryptionLocalKEKCacheAttributesTrait.
struct ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES
{
    Layout::DWord dwSupportedBits;
    Layout::Word wMinRetryAttempts;
    Layout::Word wMaxRetryAttempts;
    Layout::Word wCurrentRetryAttempts;
    Layout::Word wMinRetryInterval;
    Layout::Word wMaxRetryInterval;
    Layout::Word wCurrentRetryInterval;
    Layout::DWord dwFlags;
    std::uint8_t reserved1[492];
};

static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, dwSupportedBits) == 0);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wMinRetryAttempts) == 4);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wMaxRetryAttempts) == 6);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wCurrentRetryAttempts) == 8);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wMinRetryInterval) == 10);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wMaxRetryInterval) == 12);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wCurrentRetryInterval) == 14);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, dwFlags) == 16);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, reserved1) == 20);
static_assert(sizeof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES>);

// ENCRYPTION_LOCAL_KEK_CACHE, 512 bytes.
struct ENCRYPTION_LOCAL_KEK_CACHE
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    Layout::DWord dwControl;
    Layout::Word wRetryAttempts;
    Layout::Word wRetryInterval;
    std::uint8_t reserved1[484];
};

static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, dwControl) == 20);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, wRetryAttempts) == 24);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, wRetryInterval) == 26);
static_assert(offsetof(ENCRYPTION_LOCAL_KEK_CACHE, reserved1) == 28);
static_assert(sizeof(ENCRYPTION_LOCAL_KEK_CACHE) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_LOCAL_KEK_CACHE>);

// ENCRYPTION_ROLE_SERVICES, 512 bytes.
struct ENCRYPTION_ROLE_SERVICES
{
    Layout::DWord dwRole;
    std::uint8_t bPassword[16];
    Layout::DWord dwRoleToModify;
    Layout::DWord dwNewCaps;
    std::uint8_t reserved1[484];
};

static_assert(offsetof(ENCRYPTION_ROLE_SERVICES, dwRole) == 0);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES, bPassword) == 4);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES, dwRoleToModify) == 20);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES, dwNewCaps) == 24);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES, reserved1) == 28);
static_assert(sizeof(ENCRYPTION_ROLE_SERVICES) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_ROLE_SERVICES>);

// ENCRYPTION_ROLE_SERVICES_RESET, 512 bytes.
struct ENCRYPTION_ROLE_SERVICES_RESET
{
    Layout::DWord dwRole;
    std::uint8_t bPassword[16];
    std::uint8_t reserved1[492];
};

static_assert(offsetof(ENCRYPTION_ROLE_SERVICES_RESET, dwRole) == 0);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES_RESET, bPassword) == 4);
static_assert(offsetof(ENCRYPTION_ROLE_SERVICES_RESET, reserved1) == 20);
static_assert(sizeof(ENCRYPTION_ROLE_SERVICES_RESET) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_ROLE_SERVICES_RESET>);

// ENCRYPTION_DRIVE_FEATURES, 512 bytes.
struct ENCRYPTION_DRIVE_FEATURES
{
    std::uint8_t bPassword[16];
    Layout::DWord dwRole;
    Layout::Word wFeature;
    Layout::Word wOption;
    Layout::DWord dwDriveNumber;
    Layout::DWord dwDriveType;
    std::uint8_t reserved1[480];
};

static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, bPassword) == 0);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, dwRole) == 16);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, wFeature) == 20);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, wOption) == 22);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, dwDriveNumber) == 24);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, dwDriveType) == 28);
static_assert(offsetof(ENCRYPTION_DRIVE_FEATURES, reserved1) == 32);
static_assert(sizeof(ENCRYPTION_DRIVE_FEATURES) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_DRIVE_FEATURES>);

// ENCRYPTION_ROLE_ATTRIBUTES, 512 bytes. Ten role descriptions of 20 bytes each after the role count: a
// value byte, a 15-byte type and a 32-bit supported-detail field.
struct ENCRYPTION_ROLE_ATTRIBUTES
{
    Layout::DWord dwNumberOfROles;
    std::uint8_t bRoleValue0;
    std::uint8_t bRoleType0[15];
    Layout::DWord dwSupportedDetailField0;
    std::uint8_t bRoleValue1;
    std::uint8_t bRoleType1[15];
    Layout::DWord dwSupportedDetailField1;
    std::uint8_t bRoleValue2;
    std::uint8_t bRoleType2[15];
    Layout::DWord dwSupportedDetailField2;
    std::uint8_t bRoleValue3;
    std::uint8_t bRoleType3[15];
    Layout::DWord dwSupportedDetailField3;
    std::uint8_t bRoleValue4;
    std::uint8_t bRoleType4[15];
    Layout::DWord dwSupportedDetailField4;
    std::uint8_t bRoleValue5;
    std::uint8_t bRoleType5[15];
    Layout::DWord dwSupportedDetailField5;
    std::uint8_t bRoleValue6;
    std::uint8_t bRoleType6[15];
    Layout::DWord dwSupportedDetailField6;
    std::uint8_t bRoleValue7;
    std::uint8_t bRoleType7[15];
    Layout::DWord dwSupportedDetailField7;
    std::uint8_t bRoleValue8;
    std::uint8_t bRoleType8[15];
    Layout::DWord dwSupportedDetailField8;
    std::uint8_t bRoleValue9;
    std::uint8_t bRoleType9[15];
    Layout::DWord dwSupportedDetailField9;
    std::uint8_t reserved1[308];
};

static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwNumberOfROles) == 0);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue0) == 4);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType0) == 5);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField0) == 20);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue1) == 24);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType1) == 25);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField1) == 40);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue2) == 44);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType2) == 45);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField2) == 60);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue3) == 64);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType3) == 65);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField3) == 80);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue4) == 84);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType4) == 85);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField4) == 100);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue5) == 104);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType5) == 105);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField5) == 120);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue6) == 124);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType6) == 125);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField6) == 140);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue7) == 144);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType7) == 145);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField7) == 160);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue8) == 164);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType8) == 165);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField8) == 180);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue9) == 184);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType9) == 185);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField9) == 200);
static_assert(offsetof(ENCRYPTION_ROLE_ATTRIBUTES, reserved1) == 204);
static_assert(sizeof(ENCRYPTION_ROLE_ATTRIBUTES) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_ROLE_ATTRIBUTES>);

// ENCRYPTION_AVAILABLE_FEATURES, 512 bytes. Reply of SenseEncryptionFeaturesAttributesTrait.
struct ENCRYPTION_AVAILABLE_FEATURES
{
    std::uint8_t bNumberOfFeatures;
    std::uint8_t bReserved[3];
    Layout::DWord dwFeatures;
    std::uint8_t reserved1[504];
};

static_assert(offsetof(ENCRYPTION_AVAILABLE_FEATURES, bNumberOfFeatures) == 0);
static_assert(offsetof(ENCRYPTION_AVAILABLE_FEATURES, bReserved) == 1);
static_assert(offsetof(ENCRYPTION_AVAILABLE_FEATURES, dwFeatures) == 4);
static_assert(offsetof(ENCRYPTION_AVAILABLE_FEATURES, reserved1) == 8);
static_assert(sizeof(ENCRYPTION_AVAILABLE_FEATURES) == 512);
static_assert(Layout::isControllerLayout<ENCRYPTION_AVAILABLE_FEATURES>);
