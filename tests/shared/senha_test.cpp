// The code a password is stored as.
#include <gtest/gtest.h>

#include "shared/senha.h"

namespace {

TEST(Codifica_Senha, SumsTheWindowsCodesOfTheLowerCasedText) {
  struct Case {
    const char* senha;
    std::int32_t código;
  };
  for (const Case& c : {Case{"pravo", 8282},    // 13×112 + 14×114 + 15×97 + 16×118 + 17×111
                        Case{"PRAVO", 8282},    // typed in capitals, it is the same password
                        Case{"quarnet", 12278},
                        Case{"joão", 8113},     // ã is 227 in Windows-1252, not its UTF-8 bytes
                        Case{"João1", 8946},
                        Case{"€uro", 6788},     // € is 128 in Windows-1252, not its Unicode 8364
                        Case{"", 0}})
    EXPECT_EQ(Codifica_Senha(QString::fromUtf8(c.senha)), c.código) << c.senha;
}

}  // namespace
