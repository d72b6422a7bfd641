// What tests use on top of precompiled.h.

#define GTEST_HAS_PTHREAD 1  // as its CMake package says

#include <gmock/gmock.h>
#include <gtest/gtest.h>
