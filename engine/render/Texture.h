#pragma once
// A 2D texture: RGBA pixels, rows from the bottom up. It comes from a PNG
// file (read with stb_image on first use) or from a pattern made in code:
//
//   {"kind": "asset", "type": "Engine::Texture2D",
//    "fields": {"file": "textures/road.png"}}
//   {"kind": "asset", "type": "Engine::Texture2D",
//    "fields": {"pattern": "Checker", "width": 64, "height": 64, "cells": 8,
//               "colorA": "#FFFFFF", "colorB": "#202020"}}
//
// File paths are relative to the project folder. A file that cannot be read
// is logged once and the texture is a small magenta one, so the mistake shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/math/Color.h"

namespace Engine {

enum class TexturePattern { Solid = 0, Checker = 1, VerticalGradient = 2, HorizontalStripes = 3 };
enum class FilterMode { Point = 0, Bilinear = 1 };

class Texture2D : public DataAsset {
public:
    explicit Texture2D(std::string name = {});

    std::string file;
    TexturePattern pattern = TexturePattern::Solid;
    int width = 8;
    int height = 8;
    // Checker cells or stripes across the texture.
    int cells = 2;
    Color colorA = Color::white;
    Color colorB = Color::black;
    FilterMode filterMode = FilterMode::Bilinear;

    // Read or made on first call (and again after Invalidate).
    const std::vector<uint8_t>& pixels();
    int pixelWidth();
    int pixelHeight();
    // Goes up whenever the pixels change, so a renderer knows to upload again.
    uint32_t version() const { return version_; }
    // Drops the pixels; the next use reads or makes them again.
    void Invalidate();

    // Sets pixels directly (rows from the bottom up, 4 bytes each).
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    // Reads a PNG file; false, with the reason, when it cannot.
    static bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why);

private:
    void Make();
    std::vector<uint8_t> pixels_;
    int w_ = 0, h_ = 0;
    bool made_ = false;
    uint32_t version_ = 1;
};

}  // namespace Engine
