// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/picturestore.h"

#include <gtest/gtest.h>

namespace picturetests {

// A suite whose tests read one store, loaded once for the whole suite as the
// game loads it at start. Base is the GoogleTest fixture it grows from.
template <class Base = ::testing::Test> class WithLoadedStore : public Base {
protected:
    static void SetUpTestSuite() {
        s_store = new pictures::PictureStore;
        s_store->LoadPictures();
    }
    static void TearDownTestSuite() {
        delete s_store;
        s_store = nullptr;
    }
    static inline pictures::PictureStore* s_store = nullptr;
};

} // namespace picturetests
