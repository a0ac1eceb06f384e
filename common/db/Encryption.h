// Keyed byte-substitution cipher of the program's exchange files (*.exf,
// hardware templates, CAN library imports) and their file form: the
// enciphered bytes, optionally followed by the 42-byte trailer
// "{MD5}" + 32 lower-case hex digits + "{MD5}" that carries the MD5 digest of
// the enciphered bytes.
//
// This is an obfuscation with an integrity check, nothing more: every byte
// value maps to one fixed byte value whatever its position, the key is a
// short text shared by every installation, and the trailer is an unkeyed
// digest that anyone can recompute. It keeps other tools from reading or
// casually changing the files and detects damaged files; it does not keep
// a file secret or prove who wrote it.
#pragma once
#include "CmnDefs.h"

class CMN_API CEncryption
{
public:
    explicit CEncryption(CString key);
    CEncryption(const CEncryption& other);
    CEncryption& operator=(const CEncryption& other);
    ~CEncryption();

    // The key the application uses for all its data files. Files written
    // earlier were written with the default, so it stays the default; the
    // application may set another one at start-up.
    static CString GetDataFileKey();
    static void SetDataFileKey(const CString& key);
    static CString GetDefaultDataFileKey();

    // Replaces the data block by the enciphered bytes; with copyBack they
    // also overwrite the caller's bytes.
    bool Encrypt(BYTE* data, int length, bool copyBack);
    // Enciphers the low bytes of the text's characters into the data block.
    bool Encrypt(CString text);
    // Deciphers the caller's bytes in place; the data block gets a copy.
    bool Decrypt(BYTE* data, int length);
    // Copies the data block when length equals its length; else nothing.
    void GetData(BYTE* target, int length) const;
    // One character per data byte, its code being the byte value.
    CString DataToString() const;

    // MD5 digest of the bytes as 32 lower-case hex digits.
    static CString GetMd5Checksum(const BYTE* data, int length);

    // Encrypt, then SaveFile.
    bool SaveCryptFile(CString path, bool withMd5, BYTE* data, int length, bool copyBack);
    // Writes the data block as it stands, with the trailer when asked. The
    // bytes go to a new file beside the target, which replaces the target
    // only when everything was written; a failed save leaves the old file.
    bool SaveFile(CString path, bool withMd5);
    // Reads and deciphers a file. storedMd5 receives the trailer's digest
    // text; md5Matches tells whether it is the digest of the enciphered body
    // (false without a trailer). A mismatch does not fail the load: the data
    // is returned and the caller decides. The block in *data is the caller's
    // (delete[]). Every out-pointer may be null. False when the file cannot
    // be opened or read.
    bool LoadCryptFile(CString path, CString* storedMd5, bool* md5Matches,
                       BYTE** data, int* length);

protected:
    void RotateLeft(BYTE& value, int count);    // towards the low bit
    void RotateRight(BYTE& value, int count);   // towards the high bit
    void Add(BYTE& value, int amount);
    BYTE DecryptTable(BYTE value);
    bool CreateEnryptTable();

private:
    BYTE I_Forward(BYTE value) const;
    BYTE I_Backward(BYTE value);
    void I_BuildMaps();
    void I_SetData(const BYTE* data, int length);
    void I_FreeData();

    CString m_Key;
    BYTE* m_Data;
    BYTE m_Table[256];
    int m_DataLength;
    // The whole per-byte mapping and its inverse, fixed once the table is.
    BYTE m_Encipher[256];
    BYTE m_Decipher[256];
};
