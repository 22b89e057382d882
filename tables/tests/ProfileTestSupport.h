#pragma once
// A settings file of a test's own: table services that give its path and write it (with the failed
// flag of services without the toolkit, fresh for each test), installed for the object's lifetime.
#include "tables/TableServices.h"

#include <mutex>
#include <string>

class ScopedProfileServices : public TableServices {
public:
    explicit ScopedProfileServices(std::string path) : m_path(std::move(path)) { SetTableServices(this); }
    ~ScopedProfileServices() override { SetTableServices(nullptr); }
    ScopedProfileServices(const ScopedProfileServices&) = delete;
    ScopedProfileServices& operator=(const ScopedProfileServices&) = delete;

    std::string GetProfilePath() override
    {
        std::lock_guard lock(m_lock);
        return m_path;
    }
    // Another file from now on; a failed write stays failed.
    void SetProfilePath(std::string path)
    {
        std::lock_guard lock(m_lock);
        m_path = std::move(path);
    }

private:
    std::mutex m_lock;
    std::string m_path;
};
