// A fresh project for each test, and a check that every host handle made during it was released.
#ifndef TESTS_STORAGE_STOREFIXTURE_HPP
#define TESTS_STORAGE_STOREFIXTURE_HPP

#include <gtest/gtest.h>

#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
        handles = HostTest::LiveHandleCount ();
    }
    void TearDown () override
    {
        EXPECT_EQ (HostTest::LiveHandleCount (), handles);
        EXPECT_EQ (HostTest::LiveHandleCount (), 0);
        HostTest::NewProject ();
        HostTest::ResetModel ();
    }
    Int64 handles = 0;
    HostTest::TempFolder folder;
};

#endif
