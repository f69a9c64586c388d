#pragma once
// An operator account for tests about something other than the password: its credential takes one
// PBKDF2 round instead of the stored form's 600,000. The login checks a credential with the round count
// the credential carries, so the account logs in as any other does, without the key derivation's second
// or more under the sanitizers, once when made and once at every login.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>

#include "shell/UserCredential.h"
#include "shell/UserManager.h"

namespace quorlen::test {

inline tagCredential QuickCredential(const std::string& password) {
    tagCredential c;
    c.iterations = 1;
    c.salt.assign(kCredentialSaltBytes, 0);
    c.hash.assign(kCredentialHashBytes, 0);
    EXPECT_EQ(RAND_bytes(c.salt.data(), static_cast<int>(c.salt.size())), 1);
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), c.salt.data(),
                                static_cast<int>(c.salt.size()), 1, EVP_sha256(),
                                static_cast<int>(c.hash.size()), c.hash.data()),
              1);
    return c;
}

// Adds the account under a free id to the store in the data home, as CUserManager::AddUser would, and
// returns it as stored.
inline tagUserData AddQuickAccount(const std::string& name, const std::string& password, int level) {
    CUserManager users;
    tagUserData account;
    account.id = users.GetFreeId();
    account.name = name;
    account.credential = QuickCredential(password);
    account.level = level;
    EXPECT_EQ(users.InsertUser(account), 1);
    const int index = users.FindUser(name);
    EXPECT_GE(index, 0);
    if (index < 0) {
        return account;
    }
    const tagUserData stored = *users.GetUser(index);
    EXPECT_TRUE(CUserManager::CheckPassword(stored, password));
    return stored;
}

} // namespace quorlen::test
