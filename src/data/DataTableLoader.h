#pragma once
// The loading machine both data tables share: Init builds it, LoadTable asks for a load, and
// ManagedUpdate (once a frame) starts the request, waits for it on later frames and parses the
// text. A table that is missing or does not read logs one error per LoadTable and stays
// unloaded, so whoever waits on IsLoaded keeps waiting.

#include "foundation/SingletonComponent.h"
#include "foundation/StateManager.h"
#include "data/DataTableImport.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/RecordJson.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace forcerun {

// TOwner declares its records (`Table` with `Elements`) and holds `m_Table`; it befriends this
// base, which stores each parsed element list into it.
template <class TOwner>
class DataTableLoader : public SingletonComponent<TOwner> {
public:
    enum class State : int { None = 0, Idle = 1, Loading = 2 };

    /// A fresh machine in Idle. Must come before LoadTable and ManagedUpdate.
    void Init() {
        m_StateManager = std::make_unique<StateManager<int>>();
        m_StateManager->AddState(static_cast<int>(State::Idle), [this] { return IdleState(); });
        m_StateManager->AddState(static_cast<int>(State::Loading), [this] { return LoadingState(); });
        m_StateManager->SetImmediateExecution(true);
        m_StateManager->SetCurrState(static_cast<int>(State::Idle));
    }

    /// The load starts at the next ManagedUpdate.
    void LoadTable() {
        m_IsLoaded = false;
        m_IsRequestLoad = true;
    }

    /// Does nothing before Init.
    void ManagedUpdate() {
        if (m_StateManager)
            m_StateManager->Update();
    }

    /// Live reload: the table's elements replaced now from `jsonText`. False, with the reason in
    /// `error` and the elements in use left alone, when the text does not read.
    bool ReloadFromText(std::string_view jsonText, std::string* error) {
        return StoreParsed(jsonText, error);
    }

    bool IsLoaded() const { return m_IsLoaded; }
    void SetIsLoaded(bool isLoaded) { m_IsLoaded = isLoaded; }

    /// The machine's current state; None before Init.
    State CurrState() const {
        return m_StateManager ? static_cast<State>(m_StateManager->CurrState()) : State::None;
    }

    /// Parses a table's text (`file` names it in errors). Keys the records do not declare are
    /// skipped; a key the file leaves out keeps its default (0, or an empty list). False, with
    /// the reason (line and column for bad JSON, the field for a value of the wrong type), when
    /// the text cannot be used; `table` may then be partly read.
    template <class TTable>
    static bool ParseTable(std::string_view jsonText, const std::string& file, TTable& table,
                           std::string* error) {
        const auto json = engine::ParseJson(jsonText, file, error);
        if (!json)
            return false;
        return engine::ReadJson(table, *json, file, error, engine::UnknownKeys::Ignore);
    }

protected:
    explicit DataTableLoader(DataTableImport::Table table) : m_TableKind(table) {}

    /// Runs after a new element list was stored, before IsLoaded turns true.
    virtual void OnLoadedTable() {}

    /// The first element that `match` accepts; nullptr while the table is not loaded.
    template <class TMatch>
    const auto* FindElement(TMatch match) const {
        const auto& elements = static_cast<const TOwner&>(*this).m_Table.Elements;
        using Element = typename std::remove_cvref_t<decltype(elements)>::value_type;
        if (!m_IsLoaded)
            return static_cast<const Element*>(nullptr);
        for (const Element& element : elements) {
            if (match(element))
                return &element;
        }
        return static_cast<const Element*>(nullptr);
    }

    std::unique_ptr<StateManager<int>> m_StateManager;
    bool m_IsRequestLoad = false;
    engine::TextRequest m_ResourceRequest;

private:
    int IdleState() {
        if (!m_IsRequestLoad)
            return static_cast<int>(State::Idle);
        m_IsRequestLoad = false;
        return static_cast<int>(State::Loading);
    }

    int LoadingState() {
        if (m_StateManager->IsChangedState())
            m_ResourceRequest = DataTableImport::LoadTableData(m_TableKind);
        if (!m_ResourceRequest.IsDone())
            return static_cast<int>(State::Loading);
        if (m_ResourceRequest.Succeeded())
            OnCompletedLoad(m_ResourceRequest.Text());
        else
            ReportFailure(m_ResourceRequest.Error());
        m_ResourceRequest = {};
        return static_cast<int>(State::Idle);
    }

    void OnCompletedLoad(std::string_view jsonText) {
        std::string error;
        if (!StoreParsed(jsonText, &error))
            ReportFailure(error);
    }

    bool StoreParsed(std::string_view jsonText, std::string* error) {
        // Read into a new table so that a bad file leaves the old elements alone.
        typename TOwner::Table parsed;
        if (!ParseTable(jsonText, DataTableImport::ResourcePath(m_TableKind), parsed, error))
            return false;
        // The table object stays; only its element list is replaced.
        static_cast<TOwner&>(*this).m_Table.Elements = std::move(parsed.Elements);
        OnLoadedTable();
        m_IsLoaded = true;
        return true;
    }

    void ReportFailure(const std::string& reason) const {
        engine::Log::Error("Table \"{}\" was not loaded: {}", DataTableImport::ResourcePath(m_TableKind),
                           reason);
    }

    DataTableImport::Table m_TableKind;
    bool m_IsLoaded = false;
};

}  // namespace forcerun
