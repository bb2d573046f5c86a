// Every resource of the add-on's resource file that the code uses, named once: the string lists with their
// items, the icons, the dialog layouts, the menu and the 'FILE' resource. Each string list is an enum class
// whose enumerators are its items, and Res::Text reads an item from the list its type belongs to, so a text
// taken from the wrong list does not compile. The wording lives in Resources/*.res.
#ifndef OLVANTERRESOURCES_HPP
#define OLVANTERRESOURCES_HPP

#include <optional>

#include "GSRoot.hpp"

namespace Res {

// ---- string lists --------------------------------------------------------------------------------

// String list 32540: the text of the palette's menu command.
enum class MenuCommand : short {
    ShowPalette = 1,  // while the palette is hidden
    HidePalette = 2   // while it is shown
};

// String list 32542: what the host shows of the add-on.
enum class AddOnInfo : short { Name = 1, Description = 2 };

// String list 32545: titles of the palette, its roll panels, the settings dialog and its panels.
enum class Title : short {
    Palette = 1,
    LoginPanel = 2,
    PropertiesPanel = 4,
    ElementsPanel = 5,
    ExportPropertiesPanel = 7,
    ClassificationMappingPanel = 8,
    SettingsDialog = 9,
    UploadUpdatePanel = 10,
    ProjectChooserPanel = 11,
    ProjectPropertiesPanel = 12
};

// String list 32550: alerts (titles, messages, buttons), process window texts, tool tips and the element
// list's fixed texts.
enum class Alert : short {
    Ok = 1,
    Cancel = 2,
    AddOnTitle = 3,  // title of the mapping-upload failure and of the write-back's questions
    LogInNotAccepted = 4,
    ServiceUnreachable = 5,
    SuccessTitle = 6,
    FailureTitle = 7,
    PickedNotShown = 8,
    PickedOfOtherType = 9,
    PickItemButton = 10,
    ReplaceUploadedModel = 11,
    ReplaceUploadedModelDetail = 12,
    ModelUploaded = 13,
    ServiceDataLoaded = 14,
    ModelNotUploaded = 15,
    ServiceDataNotLoaded = 16,
    LoadUploadedSubProject = 18,
    SubProjectLoaded = 19,
    MappingsUploaded = 21,
    LoggedInDataNotLoaded = 22,
    LoggedInSubProjectLoaded = 23,
    NoReply = 24,
    FileNotWritten = 25,
    MappingsNotUploaded = 26,
    KeepChangedMappings = 28,
    ReloadFromService = 29,
    TipFromHotlink = 30,
    TipOwnedByOtherUser = 31,
    TipReservedByOtherMember = 32,
    TipOnLockedLayer = 33,
    ValuesSent = 34,
    ValuesReceived = 35,
    AllElements = 36,
    ElementsOnlyOnService = 37,  // each count text ends its sentence and its line
    ElementOnlyOnService = 38,
    NewElements = 39,
    UploadElementDataNow = 40,
    ReadingElements = 41,
    ProcessTitle = 42,
    Uploading = 43,
    WritingPackage = 44,
    WaitingForService = 45,
    NewElement = 46,
    ElementDataWillBeUploaded = 47,
    HotlinkedNotChanged = 48,
    OpenHotlinkedFiles = 49,
    Yes = 50,
    No = 51,
    UnreservedNotChanged = 52,
    ReserveThemNow = 53,
    AddressRefused = 54,
    AddressRule = 55,
    PackageUnreadable = 56
};

// String list 32551: the Teamwork status of the project data, its button and its alert.
enum class Teamwork : short {
    DataFree = 1,
    Reserve = 2,
    DataReservedByYou = 3,
    Release = 4,
    ReserveConflict = 5,
    ReleaseRequest = 6,  // sent to the member who holds the data
    DataNotAvailable = 7,
    DataReservedBy = 8,  // %s: the member's name
    Request = 9
};

// String list 32552: captions of buttons, popup entries and the property picker.
enum class Caption : short {
    AllEntry = 1,
    LogIn = 2,
    LogOut = 3,
    Map = 4,
    Clear = 5,
    Remove = 6,
    BuiltInProperties = 7,
    DynamicProperties = 8,
    CustomProperties = 9,
    Search = 11,
    Mapped = 12,
    Nothing = 13,
    Choose = 14
};

// String list 32553: the entries of the element filter's item choice.
enum class ItemChoice : short { AllItems = 1, OneItem = 2 };

// String list 32560: column headers of the two property lists.
enum class PropertyHeader : short {
    ArchicadSource = 1,
    Unit = 2,
    Comment = 3,
    Value = 4,
    Property = 5,
    Direction = 14,
    Type = 15
};

// String list 32566: column headers of the export list, the classification list and the picker's results.
enum class ListHeader : short {
    Name = 1,
    SystemOrGroup = 2,
    ObjectType = 3,
    Export = 4,
    ClassificationObjectType = 5,
    ClassificationItem = 6,
    PickerKind = 7,
    PickerGroup = 8,
    PickerName = 9
};

// String list 32567: the names of the service's object types; item n names object type value n - 1.
enum class ObjectTypeName : short {};
constexpr short ObjectTypeNameCount = 21;
constexpr ObjectTypeName ObjectTypeNameOf (Int32 objectType)
{
    return static_cast<ObjectTypeName> (objectType + 1);
}

// String list 32568: the exchange of package documents with JSON files the user chooses.
enum class FileExchange : short {
    FileTypeDescription = 1,
    FileTypeExtension = 2,
    LoadTitle = 3,
    SaveTitle = 4,
    AlertTitle = 5,
    LoadFailed = 6,
    LoadSucceeded = 7,
    Ok = 8
};

// The id of the string list each item type belongs to. A type that belongs to no list has no id: its values
// cannot be read as texts.
template <typename Item>
struct NoStringList;
template <typename Item>
inline constexpr short ListOf = NoStringList<Item>::id;
template <>
inline constexpr short ListOf<MenuCommand> = 32540;
template <>
inline constexpr short ListOf<AddOnInfo> = 32542;
template <>
inline constexpr short ListOf<Title> = 32545;
template <>
inline constexpr short ListOf<Alert> = 32550;
template <>
inline constexpr short ListOf<Teamwork> = 32551;
template <>
inline constexpr short ListOf<Caption> = 32552;
template <>
inline constexpr short ListOf<ItemChoice> = 32553;
template <>
inline constexpr short ListOf<PropertyHeader> = 32560;
template <>
inline constexpr short ListOf<ListHeader> = 32566;
template <>
inline constexpr short ListOf<ObjectTypeName> = 32567;
template <>
inline constexpr short ListOf<FileExchange> = 32568;

// The item number, for host calls that take the list and the item apart.
template <typename Item>
constexpr short Index (Item item)
{
    static_assert (ListOf<Item> > 0, "an item of a string list");
    return static_cast<short> (item);
}

namespace Detail {
GS::UniString ListText (short listId, short item);
bool ListLocText (char* text, short listId, short item);
short ListAlertBox (short type, short listId, short title, short largeText, short smallText, short button1,
                    short button2, short button3);
template <typename T>
struct NotDeduced {
    using type = T;
};
}  // namespace Detail

// The text of an item, from the add-on's own resources; empty when the item is missing.
template <typename Item>
GS::UniString Text (Item item)
{
    return Detail::ListText (ListOf<Item>, Index (item));
}

// The text of an item as the host's menus take it: in the system's encoding, in the host's 256-byte buffer; false
// when the item is missing.
template <typename Item>
bool LocText (char (&text)[256], Item item)
{
    return Detail::ListLocText (text, ListOf<Item>, Index (item));
}

// An alert whose texts all come from one string list (UInterface::AlertBox); an empty optional leaves that
// text empty.
template <typename Item>
short AlertBox (short type, Item title, Item largeText,
                std::optional<typename Detail::NotDeduced<Item>::type> smallText, Item button1,
                std::optional<typename Detail::NotDeduced<Item>::type> button2 = std::nullopt,
                std::optional<typename Detail::NotDeduced<Item>::type> button3 = std::nullopt)
{
    constexpr short NoText = -1;
    const auto index = [] (const std::optional<Item>& item) { return item.has_value () ? Index (*item) : NoText; };
    return Detail::ListAlertBox (type, ListOf<Item>, Index (title), Index (largeText), index (smallText),
                                 Index (button1), index (button2), index (button3));
}

// ---- menu and 'FILE' resource ----------------------------------------------------------------------

// The add-on's menu (string list of its one command) and the prompts of its commands.
constexpr short MenuId = 32500;
constexpr short MenuPromptsId = 32510;
constexpr short PaletteMenuItem = 1;

// 'FILE' resource: the seed mappings.
constexpr short SeedMappingsFile = 32500;

// ---- dialog layouts ('DLG ') ---------------------------------------------------------------------

namespace Layout {
constexpr short UploadUpdatePage = 32326;
constexpr short LoginPage = 32520;
constexpr short PropertiesPage = 32522;
constexpr short ElementsPage = 32523;
constexpr short TeamworkPage = 32524;
constexpr short ProjectChooserPage = 32527;
constexpr short ProjectPropertiesPage = 32528;
constexpr short ExportedPropertiesDialog = 32535;
constexpr short ExportPropertiesPage = 32536;
constexpr short HeaderPage = 32537;
constexpr short ElementFilterPopup = 32538;
constexpr short ElementGroupPopup = 32539;
constexpr short ColumnVisibilityPopup = 32540;
constexpr short ClassificationMappingPage = 32575;
}  // namespace Layout

// ---- icons of the add-on ---------------------------------------------------------------------------

namespace Icon {
// The property picker's slots.
constexpr short PickerGroupKind = 32550;
constexpr short PickerPropertyGroup = 32551;
constexpr short PickerIntegerValue = 32552;
constexpr short PickerLength = 32553;
constexpr short PickerRealNumber = 32554;
constexpr short PickerOtherValue = 32555;
constexpr short PickerVolume = 32556;
constexpr short PickerAngle = 32557;
constexpr short PickerArea = 32558;
constexpr short PickerBoolean = 32559;
constexpr short PickerGDLNotLoaded = 32560;
constexpr short PickerObject = 32561;
constexpr short PickerWindow = 32562;
constexpr short PickerDoor = 32563;
constexpr short PickerSkylight = 32564;
constexpr short PickerGDL = 32565;
constexpr short PickerGDLLoaded = 32566;
constexpr short PickerFilled = 32677;
// The classification item picker's branches and leaves.
constexpr short ClassificationBranch = 32601;
constexpr short ClassificationLeaf = 32602;
// The header banner's logos.
constexpr short BannerLeftLogo = 32603;
constexpr short BannerRightLogo = 32604;
// A column hidden in the column popup.
constexpr short ColumnHidden = 32606;
constexpr short Palette = 32671;
// Beside a sub-project that holds an uploaded model.
constexpr short SubProjectWithModel = 32675;
// Who holds the project data in Teamwork.
constexpr short TeamworkHeldByOther = 32690;
constexpr short TeamworkFree = 32691;
constexpr short TeamworkHeldByYou = 32692;
}  // namespace Icon

// ---- built-in icons of the host's dialog library (resource module DG::HostIconModule) -------------

namespace HostIcon {
constexpr short Empty = -1;
constexpr short DragHandle = -2;
constexpr short Checked = -3;  // a ticked check box
constexpr short Unchecked = -4;
constexpr short Tick = -9;  // a mapped source, a shown column
constexpr short NoTick = -10;
}  // namespace HostIcon

}  // namespace Res

#endif
