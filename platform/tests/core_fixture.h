// core_fixture.h - the set-up shared by the platform core tests: a fresh
// headless platform per test, and headless failures reported to GoogleTest
// unless the test expects them.
#pragma once
#include <gtest/gtest.h>

#include "platform/headless.h"

inline bool gExpectHeadlessFailures = false;

inline void ReportHeadlessFailure(const char* text)
{
    if (!gExpectHeadlessFailures)
        ADD_FAILURE() << "headless: " << text;
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gExpectHeadlessFailures = false;
        HeadlessSetFailureHook(ReportHeadlessFailure);
        HeadlessReset();
    }
    void TearDown() override
    {
        HeadlessReset();
        gExpectHeadlessFailures = false;
    }
};
