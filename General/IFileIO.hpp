// IFileIO: an object that can be stored. It writes its record to a CDataRecorder and reads it back;
// CDataStorage moves the record to and from the host's stores.
#ifndef IFILEIO_HPP
#define IFILEIO_HPP

class CDataRecorder;

class IFileIO {
public:
    // The record of the object.
    virtual bool Save (CDataRecorder&) { return true; }
    virtual bool Load (CDataRecorder&) { return true; }
    // The object as user data of the given data version.
    virtual bool SaveToUserData (int /*version*/, CDataRecorder&) { return true; }
    virtual bool LoadFromUserData (int /*version*/, CDataRecorder&) { return true; }
};

#endif
