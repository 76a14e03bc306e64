#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

namespace ov::tools {

// The fixed part of a version block, as stored.
struct FixedVersionInfo
{
    std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
    std::uint32_t productVersionMS = 0, productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0, fileFlags = 0;
    std::uint32_t fileOS = 0, fileType = 0, fileSubType = 0;
    std::uint32_t fileDateMS = 0, fileDateLS = 0;
};

// Reads a version resource's root block: its length inside the bytes, the key
// "VS_VERSION_INFO" (UTF-16 when wide, as in 32-bit programs; 8-bit in 16-bit ones), padding
// to 4 bytes, then the 52-byte fixed block with its signature. False for anything else.
bool parseVersionBlock(const QByteArray &resource, bool wide, FixedVersionInfo *info);
// The version block of a file: the first version resource of a PE or NE file, or the note
// of owner "Velantic" in an ELF file. False when the file has none.
bool readFileVersionBlock(const QString &path, FixedVersionInfo *info);
// The ELF note our own program carries, found in an ELF file's bytes.
bool findElfVersionNote(const uchar *data, std::int64_t size, QByteArray *block);

// Reads the version block of a program file and offers its numbers, flags and names. Every
// reading starts from zero; the three names keep their last value when a code has none.
class TFileInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(bool IsVersionInfo READ IsVersionInfo)
    Q_PROPERTY(uint MajorFileVersionMS READ MajorFileVersionMS)
    Q_PROPERTY(uint MinorFileVersionMS READ MinorFileVersionMS)
    Q_PROPERTY(uint MajorFileVersionLS READ MajorFileVersionLS)
    Q_PROPERTY(uint MinorFileVersionLS READ MinorFileVersionLS)
    Q_PROPERTY(uint MajorProductVersionMS READ MajorProductVersionMS)
    Q_PROPERTY(uint MinorProductVersionMS READ MinorProductVersionMS)
    Q_PROPERTY(uint MajorProductVersionLS READ MajorProductVersionLS)
    Q_PROPERTY(uint MinorProductVersionLS READ MinorProductVersionLS)
    Q_PROPERTY(uint FileType READ FileType)
    Q_PROPERTY(uint FileSubType READ FileSubType)
    Q_PROPERTY(uint MajorFileDataMS READ MajorFileDataMS)
    Q_PROPERTY(uint MinorFileDataMS READ MinorFileDataMS)
    Q_PROPERTY(uint MajorFileDataLS READ MajorFileDataLS)
    Q_PROPERTY(uint MinorFileDataLS READ MinorFileDataLS)
    Q_PROPERTY(uint FileOS READ FileOS)
    Q_PROPERTY(bool IsFlagDebug READ IsFlagDebug)
    Q_PROPERTY(bool IsFlagInfoinferred READ IsFlagInfoinferred)
    Q_PROPERTY(bool IsFlagPatched READ IsFlagPatched)
    Q_PROPERTY(bool IsFlagPreRelease READ IsFlagPreRelease)
    Q_PROPERTY(bool IsFlagPrivateBuild READ IsFlagPrivateBuild)
    Q_PROPERTY(bool IsFlagSpecialBuild READ IsFlagSpecialBuild)
    Q_PROPERTY(uint FileFlagsMask READ FileFlagsMask)
    Q_PROPERTY(uint FileFlags READ FileFlags)
    Q_PROPERTY(QString FileTypeAsString READ FileTypeAsString)
    Q_PROPERTY(QString FileSubTypeAsString READ FileSubTypeAsString)
    Q_PROPERTY(QString FileOSAsString READ FileOSAsString)

public:
    explicit TFileInfo(QObject *owner = nullptr);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name);
    // Takes a block read elsewhere, as a reading of a file would.
    void setVersionBlock(const FixedVersionInfo &info);

    bool IsVersionInfo() const { return m_valid; }
    uint MajorFileVersionMS() const { return hi(m_info.fileVersionMS); }
    uint MinorFileVersionMS() const { return lo(m_info.fileVersionMS); }
    uint MajorFileVersionLS() const { return hi(m_info.fileVersionLS); }
    uint MinorFileVersionLS() const { return lo(m_info.fileVersionLS); }
    uint MajorProductVersionMS() const { return hi(m_info.productVersionMS); }
    uint MinorProductVersionMS() const { return lo(m_info.productVersionMS); }
    uint MajorProductVersionLS() const { return hi(m_info.productVersionLS); }
    uint MinorProductVersionLS() const { return lo(m_info.productVersionLS); }
    uint FileType() const { return m_info.fileType; }
    uint FileSubType() const { return m_info.fileSubType; }
    uint MajorFileDataMS() const { return hi(m_info.fileDateMS); }
    uint MinorFileDataMS() const { return lo(m_info.fileDateMS); }
    uint MajorFileDataLS() const { return hi(m_info.fileDateLS); }
    uint MinorFileDataLS() const { return lo(m_info.fileDateLS); }
    uint FileOS() const { return m_info.fileOS; }
    bool IsFlagDebug() const { return flag(0x01); }
    bool IsFlagPreRelease() const { return flag(0x02); }
    bool IsFlagPatched() const { return flag(0x04); }
    bool IsFlagPrivateBuild() const { return flag(0x08); }
    bool IsFlagInfoinferred() const { return flag(0x10); }
    bool IsFlagSpecialBuild() const { return flag(0x20); }
    uint FileFlagsMask() const { return m_info.fileFlagsMask; }
    uint FileFlags() const { return m_info.fileFlags; }
    QString FileTypeAsString() const { return m_typeName; }
    QString FileSubTypeAsString() const { return m_subTypeName; }
    QString FileOSAsString() const { return m_osName; }

    // "a.b.c.d" of the four file-version words.
    QString fileVersionText() const;

private:
    static uint hi(std::uint32_t v) { return v >> 16; }
    static uint lo(std::uint32_t v) { return v & 0xffffu; }
    bool flag(std::uint32_t bit) const { return (m_info.fileFlags & m_info.fileFlagsMask & bit) != 0; }

    QString m_fileName;
    bool m_valid = false;
    FixedVersionInfo m_info;
    QString m_typeName, m_subTypeName, m_osName;
};

// The names of the codes, empty for a code without one.
QString versionFileTypeName(std::uint32_t type);
QString versionFileSubTypeName(std::uint32_t type, std::uint32_t subType);
QString versionFileOSName(std::uint32_t os);

} // namespace ov::tools
