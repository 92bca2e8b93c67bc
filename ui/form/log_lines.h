#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qx::form {

// Lines of the log kept in one buffer. A run hands the window thousands of
// lines a second: a string each would cost an allocation on the worker's
// thread and a free on the window's, where the two threads' allocator then
// meets. Cleared, a LogLines keeps its buffers for the next lines. A line
// may hold any bytes; it is kept by its length, not by a terminator.
class LogLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*lines_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class LogLines;
        const_iterator(const LogLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const LogLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };

    LogLines() = default;
    LogLines(std::initializer_list<std::string_view> lines) {
        for (const std::string_view line : lines)
            push_back(line);
    }

    void push_back(std::string_view line) {
        text_.append(line);
        ends_.push_back(text_.size());
    }
    void clear() {
        text_.clear();
        ends_.clear();
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(start, ends_[index] - start);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, ends_.size()}; }
    // Every line's bytes, one after another.
    std::size_t textSize() const { return text_.size(); }

private:
    std::string text_;
    std::vector<std::size_t> ends_;  // where each line ends in text_
};

}  // namespace qx::form
