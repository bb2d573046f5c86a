// The keys of the exchange package's document: the one place they are written, for the package writer, the package
// reader and the count that weighs a package before it is parsed.
#ifndef EXCHANGEPACKAGEKEYS_HPP
#define EXCHANGEPACKAGEKEYS_HPP

namespace ExchangePackage {

// Root keys
constexpr const char* CreateDate = "CreateDate";
constexpr const char* Name = "Name";
constexpr const char* PropertyMappings = "PropertyMappings";
constexpr const char* Project = "Project";
constexpr const char* ProductionResources = "ProductionResources";
// Project object
constexpr const char* ProjectID = "ProjectID";
constexpr const char* ProjectNo = "ProjectNo";
constexpr const char* ProjectName = "ProjectName";
constexpr const char* GroupSecondary = "GroupSecondary";
constexpr const char* ProjectProperties = "ProjectProperties";
// Resource object
constexpr const char* ProductionResourceID = "ProductionResourceID";
constexpr const char* SecondaryID = "SecondaryID";
constexpr const char* ObjectType = "ObjectType";
constexpr const char* ResourceName = "ResourceName";
constexpr const char* Properties = "Properties";
// Value object
constexpr const char* PropertyID = "PropertyID";
constexpr const char* Value = "Value";

// Every key above.
constexpr const char* const DocumentKeys[] = {
    CreateDate,
    Name,
    PropertyMappings,
    Project,
    ProductionResources,
    ProjectID,
    ProjectNo,
    ProjectName,
    GroupSecondary,
    ProjectProperties,
    ProductionResourceID,
    SecondaryID,
    ObjectType,
    ResourceName,
    Properties,
    PropertyID,
    Value,
};

}  // namespace ExchangePackage

#endif
