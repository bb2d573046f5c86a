// List column widths by column name, kept in a client-only add-on object of the project.
#ifndef NAMEDWIDTHS_HPP
#define NAMEDWIDTHS_HPP

#include "GSRoot.hpp"
#include "IFileIO.hpp"

class NamedWidths : public IFileIO {
public:
    GS::HashTable<GS::UniString, short> widths;

    bool Save (CDataRecorder& recorder) override;
    // Refuses (false, table unchanged) a record whose layout the stream does not hold.
    bool Load (CDataRecorder& recorder) override;

    void AddNamedWidth (const GS::UniString& name, short width);
    bool GetNamedWidth (const GS::UniString& name, short& width) const;
    bool SaveToAddOnObject (const GS::UniString& objectName);
    bool LoadFromAddOnObject (const GS::UniString& objectName);
};

#endif
