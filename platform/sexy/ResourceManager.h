#pragma once
// The framework's resource manager: reads resource manifests (src/resources/MANIFEST_FORMAT.md)
// into named groups of image, sound and font records and loads them group by group or one id at a
// time. The loading of each kind is a virtual operation; the layer above supplies the real loading.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class Font;
class Image;
class SexyAppBase;

class ResourceManager {
public:
    enum class Kind { image, sound, font };

    struct BaseRes {
        virtual ~BaseRes() = default;
        Kind kind = Kind::image;
        std::string id;
        std::string path; // the file path as the manifest gives it
        std::string group;
        bool loaded = false;
    };
    struct ImageRes : BaseRes {
        std::shared_ptr<Image> image;
    };
    struct SoundRes : BaseRes {
        int sound_id = -1;
    };
    struct FontRes : BaseRes {
        std::string image_path; // a font drawn from one picture
        bool sys_font = false;
        int size = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        std::string tags; // the tag list as written
        std::shared_ptr<Font> font;
    };

    explicit ResourceManager(SexyAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a manifest file through the framework's file reader. A missing or malformed file
    // sets the error text and adds nothing; nothing is raised.
    bool ParseResourcesFile(const std::string& file);
    bool ParseResourcesText(const std::string& text, const std::string& file_name);

    bool HasGroup(const std::string& group) const;
    // One more use of the group; loads every record of it not loaded yet. True when no error
    // occurred.
    bool LoadResources(const std::string& group);
    // One use fewer; at none the group's records are released.
    void DeleteResources(const std::string& group);

    // Step-by-step loading of a group (an empty name: every group).
    void StartLoadResources(const std::string& group);
    // Loads the next record of the group; false when none is left or a load failed.
    bool LoadNextResource();
    int GetNumResources(const std::string& group) const; // records not loaded yet
    const std::string& CurrentGroup() const { return mCurrentGroup; }
    void SetGroupLoaded(const std::string& group);

    // The payload of an id; with load set, a record of the id that is not loaded yet loads now.
    std::shared_ptr<Image> GetImage(const std::string& id, bool load = false);
    std::shared_ptr<Font> GetFont(const std::string& id, bool load = false);
    int GetSound(const std::string& id, bool load = false);

    const std::string& GetErrorText() const { return mError; }
    bool HadError() const { return mHasFailed; }
    void ClearError();
    // The record of an id (the latest one read); null when none.
    const BaseRes* GetRecord(Kind kind, const std::string& id) const { return Find(kind, id); }
    // Every font record, in manifest order.
    std::vector<FontRes*> FontRecords() const;
    // The files parsed so far, in order.
    const std::vector<std::string>& ParsedFiles() const { return mParsedFiles; }

protected:
    virtual bool DoLoadImage(ImageRes& res);
    virtual bool DoLoadSound(SoundRes& res);
    virtual bool DoLoadFont(FontRes& res);
    // Called after a record loaded.
    virtual void ResourceLoaded(BaseRes& res) { (void)res; }
    // Sets the error text and the failure flag; returns false.
    bool Fail(const std::string& error);

    SexyAppBase* mApp;

private:
    bool LoadRecord(BaseRes& res);
    BaseRes* Find(Kind kind, const std::string& id) const;

    std::vector<std::unique_ptr<BaseRes>> mRecords;
    std::map<std::string, int> mGroupUses;
    std::vector<std::string> mParsedFiles;
    std::string mError;
    bool mHasFailed = false;
    std::string mCurrentGroup;
    size_t mNext = 0;
};

} // namespace Sexy
