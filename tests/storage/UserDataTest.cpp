// Records stored as element and attribute user data.
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "CDataStorage.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "StoreFixture.hpp"

namespace {

// Records the version passed to LoadFromUserData; -1 shows that no load reached it.
struct Versioned : IFileIO {
    int value = 0;
    int loadedVersion = -1;
    bool SaveToUserData (int, CDataRecorder& r) override { return r << value; }
    bool LoadFromUserData (int version, CDataRecorder& r) override
    {
        loadedVersion = version;
        return r >> value;
    }
};

using UserDataTest = StoreFixture;

TEST_F (UserDataTest, ElementDataIsStoredEvenOnAHiddenLockedLayerOrInALockedGroup)
{
    // The layer is both hidden and locked, so saving must get past both flags.
    const Int32 layer = HostTest::AddLayer ("Locked", APILay_Hidden | APILay_Locked);
    HostTest::ElementDesc desc;
    desc.layer = layer;
    const API_Guid onLayer = HostTest::AddElement (desc);
    HostTest::ElementDesc grouped;
    grouped.locked = true;
    grouped.group = APIGuidFromString ("11111111-2222-3333-4444-555555555555");
    const API_Guid inGroup = HostTest::AddElement (grouped);
    HostTest::ElementDesc lockedAlone;
    lockedAlone.locked = true;
    const API_Guid alone = HostTest::AddElement (lockedAlone);

    Versioned saved;
    saved.value = 77;
    EXPECT_TRUE (CDataStorage::SaveToElement (onLayer, 5, saved));
    // After saving, the layer's flags must be exactly as before.
    EXPECT_EQ (HostTest::LayerFlags (layer), APILay_Hidden | APILay_Locked);  // restored
    EXPECT_TRUE (CDataStorage::SaveToElement (inGroup, 6, saved));
    // Locked on its own (no group to unlock): the host refuses both attempts.
    EXPECT_FALSE (CDataStorage::SaveToElement (alone, 6, saved));

    Versioned loaded;
    EXPECT_TRUE (CDataStorage::LoadFromElement (onLayer, loaded, 0));
    EXPECT_EQ (loaded.value, 77);
    EXPECT_EQ (loaded.loadedVersion, 5);
    EXPECT_TRUE (CDataStorage::LoadFromElement (inGroup, loaded, 0));
    EXPECT_EQ (loaded.loadedVersion, 6);
    Versioned none;
    // A locked element outside any group never got data, and the null guid has no element, so
    // neither load may call LoadFromUserData.
    EXPECT_FALSE (CDataStorage::LoadFromElement (alone, none, 0));
    EXPECT_FALSE (CDataStorage::LoadFromElement (APINULLGuid, none, 0));
    EXPECT_EQ (none.loadedVersion, -1);

    API_ElementUserData raw = {};
    API_Elem_Head head = {};
    head.guid = onLayer;
    // Reads the raw user data straight from the host, which allocates dataHdl; the test then kills
    // it so the fixture finds no live handle.
    ASSERT_EQ (ACAPI_Element_GetUserData (&head, &raw), NoError);
    EXPECT_EQ (raw.platformSign, 28013);
    EXPECT_EQ (raw.flags, 8u);
    // One int was written, and the stored data is expected to take 4 bytes.
    EXPECT_EQ (BMGetHandleSize (raw.dataHdl), 4);
    BMKillHandle (&raw.dataHdl);
}

TEST_F (UserDataTest, AttributeDataAndModuleStreamOnAnElement)
{
    const Int32 layer = HostTest::AddLayer ("Plain");
    API_Attr_Head attr = {};
    attr.typeID = API_LayerID;
    attr.index = layer;
    Versioned saved;
    saved.value = -3;
    EXPECT_TRUE (CDataStorage::SaveToAttribute (&attr, 2, saved));
    Versioned loaded;
    EXPECT_TRUE (CDataStorage::LoadFromAttribute (&attr, loaded));
    EXPECT_EQ (loaded.value, -3);
    EXPECT_EQ (loaded.loadedVersion, 2);
    // No layer 999 exists, so saving to it fails.
    attr.index = 999;
    EXPECT_FALSE (CDataStorage::SaveToAttribute (&attr, 2, saved));

    // Overrides Save and Load, not the UserData pair, since CDataStorage calls modules added with
    // AddModule.
    struct Module : IFileIO {
        int v = 0;
        bool Save (CDataRecorder& r) override { return r << v; }
        bool Load (CDataRecorder& r) override { return r >> v; }
    } m;
    m.v = 12;
    HostTest::ElementDesc desc;
    API_Elem_Head head = {};
    head.guid = HostTest::AddElement (desc);
    CDataStorage storage ("E", 1000);
    storage.AddModule (&m, 1, true);
    EXPECT_TRUE (storage.SaveToElement (&head, 9));
    m.v = 0;
    short version = 0;
    // LoadFromElement passes back the version given to SaveToElement (9) and refills each module
    // added with AddModule.
    EXPECT_TRUE (storage.LoadFromElement (&head, &version));
    EXPECT_EQ (version, 9);
    EXPECT_EQ (m.v, 12);
}

}  // namespace
