// RyVariant: a tagged value of 17 kinds with a text form.
//
// The kind decides which slot a Set writes and how ToString renders it.
// Getters never convert: each returns the raw content of its own slot,
// whatever kind was set last. The value area is shared by the numeric kinds
// (each uses the low bytes of its width); the typed pointer and the bitmap
// share the pointer slot. Everything lives in this header so that the
// library and the program share one layout and one behaviour.
#pragma once
#include "CmnDefs.h"
#include "StringHelper.h"
#include <string.h>

class RyVariant
{
public:
    enum Type {
        TypeEmpty = 0,
        TypeBool = 1,
        TypeInt = 2,
        TypeLong = 3,
        TypeShort = 4,
        TypePointer = 5,
        TypeDouble = 6,
        TypeFloat = 7,
        TypeByte = 8,
        TypeWord = 9,
        TypeDWord = 10,
        TypeString = 11,
        TypeULongLong = 12,
        TypeDateTime = 13,
        TypeArray = 14,
        TypeIcon = 15,
        TypeBitmap = 16,
    };

    RyVariant()
        : m_nValueSize((int)sizeof(m_Value)), m_Type(TypeEmpty), m_pPointer(nullptr), m_dDate(0.0),
          m_hIcon(nullptr)
    {
        memset(m_Value, 0, (size_t)m_nValueSize);
    }
    RyVariant(const RyVariant& other)
        : m_nValueSize(other.m_nValueSize), m_Type(other.m_Type), m_pPointer(other.m_pPointer),
          m_dDate(other.m_dDate), m_strText(other.m_strText), m_strPointerType(other.m_strPointerType),
          m_Array(other.m_Array), m_hIcon(other.m_hIcon)
    {
        memcpy(m_Value, other.m_Value, (size_t)m_nValueSize);
    }
    RyVariant& operator=(const RyVariant& other)
    {
        if (this != &other) {
            m_nValueSize = other.m_nValueSize;
            m_Type = other.m_Type;
            memcpy(m_Value, other.m_Value, (size_t)m_nValueSize);
            m_pPointer = other.m_pPointer;
            m_dDate = other.m_dDate;
            m_strText = other.m_strText;
            m_strPointerType = other.m_strPointerType;
            m_Array.Copy(other.m_Array);
            m_hIcon = other.m_hIcon;
        }
        return *this;
    }
    // Pointers, bitmaps and icons are not freed: the variant does not own them.
    // Not virtual: ToString is the one virtual operation.
    ~RyVariant() {}

    virtual CString ToString()
    {
        switch (m_Type) {
        case TypeEmpty: return L"<empty>";
        case TypeBool: return CStringHelper::ToText(GetBool());
        case TypeInt: return CStringHelper::ToText(GetInt());
        case TypeLong: return CStringHelper::ToText((int)GetLong());
        case TypeShort: return CStringHelper::ToText((int)GetShort());
        case TypePointer: return CStringHelper::ToHex((ULONGLONG)(UINT_PTR)m_pPointer, 8, true);
        case TypeDouble: return CStringHelper::ToText(GetDouble(), -1);
        case TypeFloat: return CStringHelper::ToText((double)GetFloat(), -1);
        case TypeByte: return CStringHelper::ToHex(GetBYTE(), true);
        case TypeWord: return CStringHelper::ToHex(GetWORD(), true);
        case TypeDWord: return CStringHelper::ToHex((DWORD)GetDWORD(), true);
        case TypeString: return m_strText;
        case TypeULongLong: return CStringHelper::ToText(GetULONGLONG());
        case TypeDateTime: return CStringHelper::FormDate(GetDateTime(), L"DD.MM.YYYY hh:mm:ss");
        case TypeArray: {
            // "[a]; [b]; ": every element in its own brackets.
            CString text;
            for (INT_PTR i = 0; i < m_Array.GetSize(); ++i)
                text += L"[" + m_Array[i].ToString() + L"]; ";
            return text.IsEmpty() ? CString(L"[") : text;
        }
        case TypeIcon: {
            CString text;
            text.Format(L"[ICON %.8x]", (unsigned int)(UINT_PTR)m_hIcon);
            return text;
        }
        case TypeBitmap: {
            CString text;
            text.Format(L"[Bitmap %.8x]", (unsigned int)(UINT_PTR)m_pPointer);
            return text;
        }
        }
        return CString();
    }

    RyVariant& Set(bool value) { return SetValue(TypeBool, &value, 1); }
    RyVariant& Set(int value) { return SetValue(TypeInt, &value, 4); }
    RyVariant& Set(long value) { return SetValue(TypeLong, &value, 4); }
    RyVariant& Set(short value) { return SetValue(TypeShort, &value, 2); }
    RyVariant& Set(void* pointer, CString pointerType)
    {
        m_pPointer = pointer;
        m_strPointerType = pointerType;
        m_Type = TypePointer;
        return *this;
    }
    RyVariant& Set(double value) { return SetValue(TypeDouble, &value, 8); }
    RyVariant& Set(float value) { return SetValue(TypeFloat, &value, 4); }
    RyVariant& Set(unsigned char value) { return SetValue(TypeByte, &value, 1); }
    RyVariant& Set(unsigned short value) { return SetValue(TypeWord, &value, 2); }
    RyVariant& Set(unsigned long value) { return SetValue(TypeDWord, &value, 4); }
    RyVariant& Set(CString value)
    {
        m_strText = value;
        m_Type = TypeString;
        return *this;
    }
    RyVariant& Set(unsigned long long value) { return SetValue(TypeULongLong, &value, 8); }
    RyVariant& Set(COleDateTime value)
    {
        m_dDate = value.GetStatus() == COleDateTime::valid ? value.m_dt : 0.0;
        m_Type = TypeDateTime;
        return *this;
    }
    RyVariant& Set(CArray<RyVariant, RyVariant> values)
    {
        m_Array.Copy(values);
        m_Type = TypeArray;
        return *this;
    }
    RyVariant& Set(HICON icon)
    {
        m_hIcon = icon;
        m_Type = TypeIcon;
        return *this;
    }
    RyVariant& Set(CBitmap* bitmap)
    {
        m_pPointer = bitmap;
        m_Type = TypeBitmap;
        return *this;
    }
    // A text literal would otherwise turn silently into the truth value true.
    RyVariant& Set(const wchar_t*) = delete;
    RyVariant& Set(const char*) = delete;

    // Appends a copy and makes the variant an array; other slots stay.
    RyVariant& Add(RyVariant value)
    {
        m_Type = TypeArray;
        m_Array.Add(value);
        return *this;
    }

    Type GetType() { return m_Type; }

    // The pointer only when the stored type name matches (without regard to case).
    void* GetLPVOID(CString pointerType)
    {
        CString stored(m_strPointerType);
        return stored.MakeUpper() == pointerType.MakeUpper() ? m_pPointer : nullptr;
    }
    CString GetPointerType() { return m_strPointerType; }

    // Invalid when the stored value is exactly 0.0.
    COleDateTime GetDateTime()
    {
        COleDateTime date(m_dDate);
        date.SetStatus(m_dDate == 0.0 ? COleDateTime::invalid : COleDateTime::valid);
        return date;
    }

    CArray<RyVariant, RyVariant>* GetArray() { return &m_Array; }
    int GetArraySize() { return (int)m_Array.GetSize(); }
    RyVariant* GetVar(int index)
    {
        if (index < 0 || index >= m_Array.GetSize())
            return nullptr;
        return &m_Array[index];
    }

    bool GetBool() { return m_Value[0] != 0; }
    int GetInt() { return Read<int>(); }
    long GetLong() { return Read<long>(); }
    short GetShort() { return Read<short>(); }
    double GetDouble() { return Read<double>(); }
    float GetFloat() { return Read<float>(); }
    unsigned char GetBYTE() { return m_Value[0]; }
    unsigned short GetWORD() { return Read<unsigned short>(); }
    unsigned long GetDWORD() { return Read<unsigned long>(); }
    unsigned long long GetULONGLONG() { return Read<unsigned long long>(); }
    CString GetString() { return m_strText; }
    HICON GetIcon() { return m_hIcon; }
    CBitmap* GetBitmapPtr() { return (CBitmap*)m_pPointer; }

private:
    // Writes only the bytes of the value's width; the higher ones stay.
    RyVariant& SetValue(Type type, const void* value, size_t bytes)
    {
        memcpy(m_Value, value, bytes);
        m_Type = type;
        return *this;
    }
    template <class T> T Read()
    {
        T value;
        memcpy(&value, m_Value, sizeof(T));
        return value;
    }

    int m_nValueSize;
    Type m_Type;
    BYTE m_Value[8];
    void* m_pPointer;
    double m_dDate;
    CString m_strText;
    CString m_strPointerType;
    CArray<RyVariant, RyVariant> m_Array;
    HICON m_hIcon;
};
