// Mapping rows between Archicad sources and the service's properties, and the list that holds them.
#ifndef OLVANTERMAPPING_HPP
#define OLVANTERMAPPING_HPP

#include "ACAPinc.h"
#include "GSRoot.hpp"
#include "JSON.hpp"

class OlvanterMapping {
public:
    // Kind of row (use type).
    enum ACPropertyType : Int32 {
        NoneType = 0,
        ProjectProperty = 1,
        ObjectProperty = 2,
        ArchicadProperty = 3,
        ClassificationSystem = 4,
        Group = 5,
        EnvResultProperty = 6,
        FormulaVariable = 7,
        ObjectTypeProperty = 8,
        ResourceProperty = 9
    };

    // Element kind a service property belongs to.
    enum ObjectType : Int32 {
        NoObjectType = 0,
        Wall = 1,
        Window = 2,
        Door = 3,
        Curtainwall = 4,
        Stair = 5,
        Slab = 6,
        ObjectType7 = 7,
        Roof = 8,
        ObjectType9 = 9,
        Column = 10,
        Beam = 11,
        Object = 19,
        Railing = 20
    };

    bool exportSelected = true;
    bool spareFlag = false;
    Int16 columnWidth = 0;
    GS::UniString PropertyID;
    double ConversionFactor = 1.0;
    bool changed = false;
    Int32 useType = ObjectProperty;
    GS::UniString BIMSystem;
    GS::UniString PropertySet;
    GS::UniString PropertyName;
    API_Guid SystemID = APINULLGuid;
    GS::UniString sourceUnit;
    Int32 dataType = 0;
    bool Preliminary = false;
    Int32 objectType = NoObjectType;
    GS::UniString System;
    GS::UniString Code;
    GS::UniString serviceUnit;
    GS::UniString DisplayName;
    GS::UniString PropertyDirection;
    GS::Array<GS::UniString> extraTexts;
    bool columnVisible = true;

    OlvanterMapping () = default;
    OlvanterMapping (const OlvanterMapping& other) = default;
    OlvanterMapping& operator= (const OlvanterMapping& other);

    // Predicates
    bool IsMapped () const;
    bool IsElemProperty () const;
    bool IsGDLParameter () const;
    bool IsValidArchicadLink () const;
    // The service's values for this property are written into the model (direction "Receive").
    bool IsReceiveDirection () const { return PropertyDirection == "Receive"; }

    // Texts
    GS::UniString GetDisplayName () const { return DisplayName; }
    GS::UniString GetOlvanterDisplayName () const { return DisplayName; }
    GS::UniString GetPropertiesDisplayName () const;
    GS::UniString GetObjectType () const;
    GS::UniString GetDataType () const;
    void SetDataType (const GS::UniString& text);
    GS::UniString GetLibpartName () const;
    // The use type's text in the service's JSON.
    static GS::UniString GetUseTypeText (Int32 useType);

    // Look-ups of the Archicad source
    bool GetPropertyDefinition (API_PropertyDefinition& definition) const;
    bool GetParamDefinition (API_AddParType& parameter) const;
    bool GetPlacedGDLObjectsOfLibpart (GS::Array<API_Guid>& elements) const;

    // Partial copies used by the merge of the service's mappings
    void SetServerOlvanterPart (const OlvanterMapping& other);
    void SetServerPart (const OlvanterMapping& other);

    // Bounds of the texts received mappings bring into the project's list and its stored record, in UTF-16 units
    // (bench/README.md, "Received mappings"): each text a mapping takes from the service's JSON at most
    // MaxReceivedTextLength (sound ones: 48 at most), and the texts of all the mappings of one package together at
    // most MaxReceivedTextsTotal (sound ones: 123 at most a mapping), so a package puts at most about 5 MB of text
    // into the record the project saves.
    static constexpr USize MaxReceivedTextLength = 1024;
    static constexpr UInt64 MaxReceivedTextsTotal = 2560000;

    // The texts a row took from the service's JSON, as read (before a link that does not resolve is dropped).
    struct ReceivedTexts {
        USize longest = 0;
        UInt64 total = 0;
    };

    // Service JSON
    void SaveToJSONObject (GS::Ref<JSON::ObjectValue>& object) const;
    // Fills the row from a mapping object; true when it is a row to keep. When texts is given, it receives the
    // lengths of the texts the row took.
    bool LoadFromJSONObject (GS::Ref<JSON::ObjectValue>& object, ReceivedTexts* texts = nullptr);

    static ObjectType GetObjectType (API_ElemTypeID elementType);
    static double CalculateConversionFactor (const GS::UniString& from, const GS::UniString& to);
};

class OlvanterMappingList : private GS::Array<OlvanterMapping> {
    typedef GS::Array<OlvanterMapping> Base;

public:
    OlvanterMappingList () = default;
    OlvanterMappingList (const OlvanterMappingList&) = default;
    OlvanterMappingList& operator= (const OlvanterMappingList&) = default;
    virtual ~OlvanterMappingList ();

    using Base::Append;
    using Base::begin;
    using Base::Clear;
    using Base::Delete;
    using Base::end;
    using Base::Get;
    using Base::GetFirst;
    using Base::GetLast;
    using Base::GetSize;
    using Base::Insert;
    using Base::IsEmpty;
    using Base::operator[];
    using Base::const_iterator;
    using Base::iterator;
    using Base::Push;
    using Base::SetSize;

    Int32 FindProperty (const GS::UniString& propertyID) const;
    Int32 FindFirstOlvanterProperty (const GS::UniString& propertyID) const;
    Int32 FindProperty (OlvanterMapping::ACPropertyType useType, const GS::UniString& propertySet,
                        const GS::UniString& propertyName, const API_Guid& guid) const;
    bool isfAnyMappingChanged () const;

    void LinkOlvanterWithProperty (OlvanterMapping::ACPropertyType useType, OlvanterMapping::ObjectType objectType,
                                   const GS::UniString& system, const GS::UniString& code,
                                   const GS::UniString& propertySet, const GS::UniString& propertyName,
                                   const API_Guid& guid);
    void AddArchicadProperty (const GS::UniString& propertySet, const GS::UniString& propertyName,
                              const API_Guid& guid);
    void AddClassificationSystem (const GS::UniString& propertySet, const GS::UniString& propertyName);
    void UnlinkACProperty (const GS::UniString& propertySet, const GS::UniString& propertyName, const API_Guid& guid);
    void UnlinkLibartParam (const GS::UniString& propertySet, const GS::UniString& propertyName, const API_Guid& guid);

    // Moves row `from` to position `to` (counted after its removal); false for an index out of range.
    bool MoveTo (UInt32 from, UInt32 to);
    void ResetChanged ();
    void RemoveDuplicatedMappings ();
    // Deletes every row for which remove is true, in one pass; the other rows keep their order.
    template <class Remove>
    void DeleteIf (Remove remove)
    {
        UIndex kept = 0;
        for (UIndex i = 0; i < GetSize (); ++i) {
            if (remove (static_cast<const OlvanterMapping&> ((*this)[i])))
                continue;
            if (kept != i)
                (*this)[kept] = (*this)[i];
            ++kept;
        }
        SetSize (kept);
    }

    static OlvanterMapping::ObjectType GetObjectType (Int32 elementType, const GS::Guid& guid);
    static OlvanterMapping::ObjectType GetObjectType (const GS::UniString& text, const API_Guid& guid);

    // How many rows the searches of mapping lists (the finds, unlinks and duplicate removal) have compared on this
    // thread so far: the work a search through a whole list costs, which a test can tell from a look-up's.
    static UInt64 RowsComparedForTesting ();
};

#endif
