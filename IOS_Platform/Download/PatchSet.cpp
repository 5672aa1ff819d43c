/*
 * Applies one update's archives in two passes so that nothing is written until every archive has
 * passed. The first pass opens and verifies each archive against one shared budget and keeps them
 * all open. The second pass unpacks them in order into the staging folder, and then commit moves
 * that folder over Documents. The UpdateStaging object lives for the whole call, so each return,
 * early or late, goes through its destructor.
 */
#include "PatchSet.h"

#include <filesystem>
#include <memory>

#include "DownLoadNode.h"
#include "Drosna.h"
#include "UpdateStaging.h"

namespace {

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

}

PatchSet::PatchSet(const std::string& documents, const std::vector<std::string>& archives)
    : m_documents(documents), m_archives(archives)
{
}

std::string PatchSet::apply(const Progress& progress, const std::atomic<bool>* cancel, FramePace* pace)
{
    // Reset first, so that a failure which is not a refusal leaves -1 rather than an index from an
    // earlier apply.
    m_refused = -1;
    UpdateStaging staging(m_documents);
    staging.setStepObserver(m_stepObserver);
    staging.setPace(pace, cancel);
    if (!staging.prepare())
    {
        return "the staging folder can not be made";
    }
    // One budget is spent across all archives. For example, if the first archive declares 1.5 GiB,
    // a second archive that declares another 1 GiB goes over the 2 GiB cap and is refused.
    Drosna::UnzipBudget budget{kMaxEntries, kMaxUnpackedBytes};
    std::vector<std::unique_ptr<Drosna>> archives;
    for (const std::string& path : m_archives)
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        // The archive is pushed before it is checked, so its index is size minus one. When the
        // first archive fails, the size is 1 and the index is 0.
        archives.push_back(std::make_unique<Drosna>());
        if (error || size > DownLoadNode::kMaxArchiveBytes || !archives.back()->UnzipOpenFile(path) ||
            !archives.back()->UnzipVerify(budget, UpdateStaging::kUpdateFolder))
        {
            m_refused = static_cast<int>(archives.size()) - 1;
            return "archive refused: " + path;
        }
        // Cancel is only looked at after an archive passes, and always before anything is
        // unpacked.
        if (cancelled(cancel))
        {
            return "cancelled";
        }
    }
    for (size_t i = 0; i < archives.size(); ++i)
    {
        const int index = static_cast<int>(i);
        archives[i]->setStepObserver(m_unpackStepObserver);
        archives[i]->setPace(pace, cancel);
        // Every entry was verified above, and the staging folder counts only once whole.
        archives[i]->setWritesInPlace(true);
        // A later patch's file or folder replaces what an earlier one put at its name.
        archives[i]->setReplacesEarlierShapes([&staging](const std::string& name) { staging.replaceWhole(name); });
        // The index is captured by value because it changes each round. Progress is captured by
        // reference, which stays valid for the length of this call.
        const bool unpacked = archives[i]->UnzipFileTo(staging.folder(), true, [&progress, index](int percent) {
            if (progress)
            {
                progress(index, percent);
            }
        });
        // Each archive is closed as soon as it is unpacked, before the next one opens its entries.
        archives[i].reset();
        // Cancel is checked before the unpack result, so an unpack cut short by a cancel reports
        // "cancelled".
        if (cancelled(cancel))
        {
            return "cancelled";
        }
        if (!unpacked)
        {
            return "an archive did not unpack: " + m_archives[i];
        }
    }
    if (!staging.commit())
    {
        return "the unpacked files could not be moved into Documents";
    }
    return std::string();
}
