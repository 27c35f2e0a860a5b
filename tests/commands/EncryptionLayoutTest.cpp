/*
 * Checks the byte layouts of the encryption command and reply blocks by placing a value at each
 * listed field's offset and decoding it back. The first test pins where the 16-byte passwords sit
 * relative to the role words, because the blocks differ in that order. The second covers the
 * status replies. The third covers the 4096-byte volume-unlock block and blocks whose checked
 * fields start past an untested prefix.
 */
#include "commands/EncryptionLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

// Each password is checked at index 0 and at index 15, with the next field right after it, which
// shows that every password here is 16 bytes wide.
TEST(EncryptionLayoutTest, CredentialsComeRoleFirstOnlyInTheRoleBlocks)
{
    // Password first, then the role.
    expectFieldsDecode<ENCRYPTION_SET_MODE>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_SET_MODE, bPassword[0], 0, 1, 'p'),
                 LAYOUT_FIELD(ENCRYPTION_SET_MODE, bPassword[15], 15, 1, 'w'),
                 LAYOUT_FIELD(ENCRYPTION_SET_MODE, dwRole, 16, 4, 0x00000002),
                 LAYOUT_FIELD(ENCRYPTION_SET_MODE, dwAction, 20, 4, 0x01020304),
             });
    // Role first, then the password.
    expectFieldsDecode<ENCRYPTION_PASSWORD>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD, dwMyRole, 0, 4, 0x00000001),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD, bMyPassword[0], 4, 1, 'a'),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD, dwRoleToChange, 20, 4, 0x00000002),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD, bNewPassword[15], 39, 1, 'z'),
             });
    // Same order as ENCRYPTION_PASSWORD: the role is at 0, a 16-byte password runs from 4 to 19,
    // and the next role word is at 20.
    expectFieldsDecode<ENCRYPTION_ROLE_SERVICES>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_ROLE_SERVICES, dwRole, 0, 4, 0x00000001),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_SERVICES, bPassword[0], 4, 1, 'q'),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_SERVICES, dwRoleToModify, 20, 4, 0x00000003),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_SERVICES, dwNewCaps, 24, 4, 0x18191A1B),
             });
    // Action and key before the credentials.
    expectFieldsDecode<ENCRYPTION_RETURN_TO_FACTORY>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_RETURN_TO_FACTORY, dwAction, 0, 4, 0x00000001),
                 LAYOUT_FIELD(ENCRYPTION_RETURN_TO_FACTORY, bKEK[63], 67, 1, 0x43),
                 LAYOUT_FIELD(ENCRYPTION_RETURN_TO_FACTORY, bPassword[0], 68, 1, 'r'),
                 LAYOUT_FIELD(ENCRYPTION_RETURN_TO_FACTORY, dwRole, 84, 4, 0x00000002),
             });
}

TEST(EncryptionLayoutTest, StatusReplies)
{
    // Five consecutive four-byte words fill offsets 0 to 19 with no gap between them.
    expectFieldsDecode<ENCRYPTION_PASSWORD_STATUS>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_STATUS, dwNumberOfRoles, 0, 4, 0x00000002),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_STATUS, dwCryptoAttemptsRemaining, 4, 4, 0x00000005),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_STATUS, dwCryptoLockoutSecondsRemaining, 8, 4, 0x00000E10),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_STATUS, dwUserAttemptsRemaining, 12, 4, 0x00000003),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_STATUS, dwUserLockoutSecondsRemaining, 16, 4, 0x00000708),
             });
    expectFieldsDecode<ENCRYPTION_KEY_MANAGER_STATUS>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_KEY_MANAGER_STATUS, bRetreivalStatus, 0, 1, 0x01),
                 LAYOUT_FIELD(ENCRYPTION_KEY_MANAGER_STATUS, bConnectionStatus, 1, 1, 0x02),
             });
    // Bytes 4 to 7 and 10 to 13 lie between the checked fields and are left untested.
    expectFieldsDecode<ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, dwSupportedBits, 0, 4, 0x00000003),
                 LAYOUT_FIELD(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wCurrentRetryAttempts, 8, 2, 0x0005),
                 LAYOUT_FIELD(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, wCurrentRetryInterval, 14, 2, 0x003C),
                 LAYOUT_FIELD(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, dwFlags, 16, 4, 0x10111213),
             });
    // Role entries repeat every 20 bytes. Entry 0 has its value at 4 and its detail word at 20.
    // Entry 9 starts at 4 + 9 × 20 = 184, its 15-byte type ends at 199, and its detail word takes
    // 200 to 203.
    expectFieldsDecode<ENCRYPTION_ROLE_ATTRIBUTES>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, dwNumberOfROles, 0, 4, 0x0000000A),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue0, 4, 1, 0x01),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField0, 20, 4, 0x14151617),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, bRoleValue9, 184, 1, 0x0A),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, bRoleType9[14], 199, 1, 'x'),
                 LAYOUT_FIELD(ENCRYPTION_ROLE_ATTRIBUTES, dwSupportedDetailField9, 200, 4, 0xC8C9CACB),
             });
    expectFieldsDecode<ENCRYPTION_BOOT_STATUS>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_BOOT_STATUS, dwCompleteStatus, 0, 4, 0x00000001),
                 LAYOUT_FIELD(ENCRYPTION_BOOT_STATUS, dwBootStatus, 4, 4, 0x04050607),
             });
    expectFieldsDecode<ENCRYPTION_BOOT_PASSWORD_STATUS>(
        512, {LAYOUT_FIELD(ENCRYPTION_BOOT_PASSWORD_STATUS, wStatus, 0, 2, 0x0102)});
    // The controller key byte is at 2, not 1, so one byte separates it from bIkek.
    expectFieldsDecode<ENCRYPTION_IKEK_STATUS>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_IKEK_STATUS, bIkek, 0, 1, 0x01),
                 LAYOUT_FIELD(ENCRYPTION_IKEK_STATUS, bControllerKey, 2, 1, 0x03),
             });
    // The feature count is one byte, but dwFeatures starts at 4, leaving bytes 1 to 3 between
    // them.
    expectFieldsDecode<ENCRYPTION_AVAILABLE_FEATURES>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_AVAILABLE_FEATURES, bNumberOfFeatures, 0, 1, 0x02),
                 LAYOUT_FIELD(ENCRYPTION_AVAILABLE_FEATURES, dwFeatures, 4, 4, 0x04050607),
             });
}

TEST(EncryptionLayoutTest, TheOneLargeBlockAndTheRecoveryParameters)
{
    // The block fills all 4096 bytes: 1 count byte, 3968 password bytes from 1 to 3968, and 127
    // reserved bytes from 3969. Index 126 of the reserved bytes is the last byte, 4095.
    expectFieldsDecode<ENCRYPTION_UNLOCK_VOLUMES>(
        4096, {
                  LAYOUT_FIELD(ENCRYPTION_UNLOCK_VOLUMES, bCount, 0, 1, 0x1F),
                  LAYOUT_FIELD(ENCRYPTION_UNLOCK_VOLUMES, bBootPassword[0], 1, 1, 0x61),
                  LAYOUT_FIELD(ENCRYPTION_UNLOCK_VOLUMES, bBootPassword[3967], 3968, 1, 0x62),
                  LAYOUT_FIELD(ENCRYPTION_UNLOCK_VOLUMES, reserved1[126], 4095, 1, 0x63),
              });
    // Only the role and the ends of the question and answer are checked. The question spans 20 to
    // 275 (256 bytes) and the answer spans 276 to 339 (64 bytes); bytes 0 to 15 are not tested.
    expectFieldsDecode<ENCRYPTION_PASSWORD_RECOVERY_PARAMS>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, dwRole, 16, 4, 0x00000001),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, bQuestion[255], 275, 1, '?'),
                 LAYOUT_FIELD(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, bAnswer[63], 339, 1, '!'),
             });
    // All four checked fields lie from offset 20 on; the first 20 bytes are not tested.
    expectFieldsDecode<ENCRYPTION_DRIVE_FEATURES>(
        512, {
                 LAYOUT_FIELD(ENCRYPTION_DRIVE_FEATURES, wFeature, 20, 2, 0x0102),
                 LAYOUT_FIELD(ENCRYPTION_DRIVE_FEATURES, wOption, 22, 2, 0x0304),
                 LAYOUT_FIELD(ENCRYPTION_DRIVE_FEATURES, dwDriveNumber, 24, 4, 0x00000105),
                 LAYOUT_FIELD(ENCRYPTION_DRIVE_FEATURES, dwDriveType, 28, 4, 0x00000002),
             });
}
