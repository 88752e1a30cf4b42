/*
 * Checks that model/Json.h compiles when it is the first include.
 */
#include "model/Json.h"
#include <gtest/gtest.h>
TEST(JsonHeader, Compiles) { SUCCEED(); }
