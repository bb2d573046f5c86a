// A fresh project whose model holds one library part, "Box", with one number parameter "A" (default 1.0),
// and objects of it placed on request.
#ifndef ZEVUZID_TESTS_BOXPARTFIXTURE_HPP
#define ZEVUZID_TESTS_BOXPARTFIXTURE_HPP

#include <gtest/gtest.h>

#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

class BoxPartFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
        HostTest::LibPartDesc box;
        box.name = "Box";
        HostTest::ParamDesc a;
        a.name = "A";
        a.real = 1.0;
        box.params.push_back (a);
        boxPart = HostTest::AddLibPart (box);
    }

    API_Guid AddObject (Int32 layer = 1, bool locked = false, short owner = 0)
    {
        HostTest::ElementDesc desc;
        desc.type = API_ObjectID;
        desc.libInd = boxPart;
        desc.layer = layer;
        desc.locked = locked;
        desc.owner = owner;
        return HostTest::AddElement (desc);
    }

    Int32 boxPart = 0;
};

#endif
