// Zarvell 2's level files in the Tiled map editor: opens and saves .level files, and plays and checks the open level.
//
// A level opens as a map with one object layer, "platforms":
// - every `row` a tile object of its picture, its top-left corner the row's
//   x and y, with the properties "shellers" (a whole number) and "placement"
//   ("apart" or "line"); the objects' order is the rows' order;
// - the start a point object named "start", at the start's x and y, with the
//   property "edge": "feet" or "top" (which edge of the player y gives);
// - the end a point object named "end": its x is where the player's left
//   edge stands when the level is complete (start x + the end distance);
//   its y is only where it shows;
// - the other lines as the map's properties: "card" (or "card-title" and
//   "card-line", the card's words), "sky", "card-time",
//   "speeds", "kiwis" (left out when the level has none) and "comment", the
//   comment lines at the top of the file.
// The pictures come from two image-collection tilesets: "zarvell2", every
// picture of the game's own (data/art), and "pack", the pictures beside the
// level file. A picture saves as data/art/NAME.png when it is in a folder
// data/art, as NAME.png when it is beside the level file.

(function () {
    "use strict";

    // This file's own place, for the game's data and programs installed beside it.
    var here = FileInfo.path(FileInfo.canonicalPath(__filename));

    var PLAYER = "data/art/zarvell-right_all-1.png";  // present in every copy of the game's data
    var TILE = 32;                                    // the map's grid; the level itself is in pixels

    function environment(name) {
        var p = new Process();
        var value = p.getEnv(name);
        p.close();
        return value || "";
    }

    // The folder holding the game's data/ for a level at `levelDir`: one of
    // the level's own folders upwards (a checkout, or the installed data),
    // $ZARVELL2_DATA_DIR, or the data installed beside this extension.
    function gameDataRoot(levelDir) {
        var dir = FileInfo.cleanPath(levelDir);
        for (var i = 0; i < 32 && dir !== ""; i++) {
            if (File.exists(FileInfo.joinPaths(dir, PLAYER)))
                return dir;
            var up = FileInfo.path(dir);
            if (up === dir)
                break;
            dir = up;
        }
        var others = [environment("ZARVELL2_DATA_DIR"), FileInfo.joinPaths(here, ".."),
                      FileInfo.joinPaths(here, "../.."), "/usr/share/games/zarvell2",
                      "/usr/local/share/games/zarvell2"];
        for (var j = 0; j < others.length; j++) {
            if (others[j] !== "" && File.exists(FileInfo.joinPaths(others[j], PLAYER)))
                return FileInfo.cleanPath(others[j]);
        }
        return "";
    }

    function pngsIn(dir) {
        if (!File.exists(dir))
            return [];
        return File.directoryEntries(dir, File.Files, File.Name).filter(function (name) {
            return /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,58}\.png$/.test(name);
        });
    }

    // An image-collection tileset of the pictures `names` in `dir`, top-left
    // aligned so that a tile object's x and y are its picture's corner.
    function collection(name, dir, names) {
        var tileset = new Tileset(name);
        tileset.objectAlignment = Tileset.TopLeft;
        var tiles = {};
        names.forEach(function (file) {
            var path = FileInfo.joinPaths(dir, file);
            var tile = tileset.addTile();
            if (File.exists(path))
                tile.setImage(new Image(path));
            tile.imageFileName = path;
            tiles[file] = tile;
        });
        return {tileset: tileset, tiles: tiles};
    }

    // ---- Reading ----

    function fail(fileName, line, what) {
        throw new Error(FileInfo.fileName(fileName) + ":" + line + ": " + what);
    }

    function whole(fileName, line, word, what) {
        if (!/^-?[0-9]+$/.test(word))
            fail(fileName, line, what + " is not a whole number: " + word);
        return parseInt(word, 10);
    }

    // The level file as its lines' words: {header: [comment lines], lines: [{n, words, text}]},
    // text being the line without its comment.
    function wordsOf(fileName) {
        var file = new TextFile(fileName, TextFile.ReadOnly);
        var text = file.readAll();
        file.close();
        var header = [], lines = [], seenFormat = false;
        text.split("\n").forEach(function (raw, i) {
            if (!seenFormat && /^#/.test(raw)) {
                header.push(raw.replace(/^# ?/, ""));
                return;
            }
            var hash = raw.indexOf("#");
            var kept = hash >= 0 ? raw.substring(0, hash) : raw;
            var words = kept.split(/[ \t]+/).filter(function (w) {
                return w !== "";
            });
            if (words.length === 0)
                return;
            if (!seenFormat) {
                if (words.join(" ") !== "zarvell2-level 1")
                    fail(fileName, i + 1, "not a Zarvell 2 level (the first line must be \"zarvell2-level 1\")");
                seenFormat = true;
                return;
            }
            lines.push({n: i + 1, words: words, text: kept});
        });
        if (!seenFormat)
            fail(fileName, 1, "not a Zarvell 2 level (no \"zarvell2-level 1\" line)");
        return {header: header, lines: lines};
    }

    // `fileName` made absolute: a map exported from the command line is named as typed.
    function absolute(fileName) {
        var dir = FileInfo.canonicalPath(FileInfo.path(fileName));
        return dir === "" ? fileName : FileInfo.joinPaths(dir, FileInfo.fileName(fileName));
    }

    function readLevel(fileName) {
        fileName = absolute(fileName);
        var levelDir = FileInfo.path(fileName);
        var root = gameDataRoot(levelDir);
        if (root === "")
            throw new Error("the game's pictures (data/art) are not found near " + fileName +
                            " nor where Zarvell 2 is installed; set ZARVELL2_DATA_DIR to the folder holding data/");
        var parsed = wordsOf(fileName);
        var settings = {}, rows = [];
        parsed.lines.forEach(function (line) {
            var w = line.words, n = line.n, key = w[0];
            if (key === "row") {
                if (w.length < 4 || w.length > 6)
                    fail(fileName, n, "a row is: row X Y PICTURE [SHELLERS [apart|line]]");
                var placement = w.length > 5 ? w[5] : "apart";
                if (placement !== "apart" && placement !== "line")
                    fail(fileName, n, "the placement is apart or line, not " + placement);
                rows.push({x: whole(fileName, n, w[1], "x"), y: whole(fileName, n, w[2], "y"), picture: w[3],
                           shellers: w.length > 4 ? whole(fileName, n, w[4], "the shellers") : 0,
                           placement: placement});
                return;
            }
            if (settings[key] !== undefined)
                fail(fileName, n, key + " given twice");
            if (key === "card-title" || key === "card-line") {
                // Words, the rest of the line: the game reads them so.
                settings[key] = line.text.replace(/^\s*\S+\s*/, "").replace(/\s+$/, "").replace(/\t/g, " ");
                return;
            }
            var count = {"card": 2, "sky": 2, "end": 2, "start": 4, "card-time": 2, "speeds": 2, "kiwis": 2}[key];
            if (count === undefined)
                fail(fileName, n, "unknown word " + key);
            if (w.length !== count)
                fail(fileName, n, key + " takes " + (count - 1) + " value" + (count > 2 ? "s" : ""));
            if (key === "start") {
                if (w[3] !== "feet" && w[3] !== "top")
                    fail(fileName, n, "the start's y is of its feet or its top, not " + w[3]);
                settings.start = {x: whole(fileName, n, w[1], "x"), y: whole(fileName, n, w[2], "y"), edge: w[3]};
            } else if (key === "card" || key === "sky") {
                settings[key] = w[1];
            } else {
                settings[key] = whole(fileName, n, w[1], key);
            }
        });
        if (settings.card === undefined && settings["card-title"] === undefined)
            fail(fileName, 1, "no card line, nor card-title");
        ["sky", "end", "start", "card-time", "speeds"].forEach(function (key) {
            if (settings[key] === undefined)
                fail(fileName, parsed.lines.length ? parsed.lines[parsed.lines.length - 1].n : 1, "no " + key + " line");
        });

        var game = collection("zarvell2", FileInfo.joinPaths(root, "data/art"), pngsIn(FileInfo.joinPaths(root, "data/art")));
        var own = collection("pack", levelDir, pngsIn(levelDir));
        // A picture the level names that its folder lacks still gets its tile
        // (shown as missing), so that saving keeps its name.
        function tileFor(picture) {
            if (picture.indexOf("data/art/") === 0) {
                var name = picture.substring(9);
                if (!game.tiles[name])
                    game.tiles[name] = addMissing(game, FileInfo.joinPaths(root, "data/art"), name);
                return game.tiles[name];
            }
            if (!own.tiles[picture])
                own.tiles[picture] = addMissing(own, levelDir, picture);
            return own.tiles[picture];
        }
        function addMissing(set, dir, name) {
            var tile = set.tileset.addTile();
            tile.imageFileName = FileInfo.joinPaths(dir, name);
            return tile;
        }

        var map = new TileMap();
        map.orientation = TileMap.Orthogonal;
        map.setTileSize(TILE, TILE);
        var right = 640;
        rows.forEach(function (r) { right = Math.max(right, r.x + 640); });
        right = Math.max(right, settings.start.x + settings.end + 640);
        map.setSize(Math.ceil(right / TILE), 480 / TILE);
        map.addTileset(game.tileset);
        map.addTileset(own.tileset);

        ["card", "card-title", "card-line"].forEach(function (key) {
            if (settings[key] !== undefined)
                map.setProperty(key, settings[key]);
        });
        map.setProperty("sky", settings.sky);
        map.setProperty("card-time", settings["card-time"]);
        map.setProperty("speeds", settings.speeds);
        if (settings.kiwis !== undefined)
            map.setProperty("kiwis", settings.kiwis);
        if (parsed.header.length > 0)
            map.setProperty("comment", parsed.header.join("\n"));

        var layer = new ObjectGroup("platforms");
        rows.forEach(function (r) {
            var tile = tileFor(r.picture);
            var o = new MapObject(FileInfo.completeBaseName(r.picture));
            o.tile = tile;
            o.x = r.x;
            o.y = r.y;
            o.width = tile.width;
            o.height = tile.height;
            o.setProperty("shellers", r.shellers);
            o.setProperty("placement", r.placement);
            layer.addObject(o);
        });
        var start = new MapObject("start");
        start.shape = MapObject.Point;
        start.x = settings.start.x;
        start.y = settings.start.y;
        start.setProperty("edge", settings.start.edge);
        layer.addObject(start);
        var end = new MapObject("end");
        end.shape = MapObject.Point;
        end.x = settings.start.x + settings.end;
        end.y = settings.start.y;
        layer.addObject(end);
        map.addLayer(layer);
        return map;
    }

    // ---- Writing ----

    // Tiled keeps positions as fractions; the game's are whole pixels.
    function pixel(v) {
        return Math.round(v);
    }

    function sameFolder(a, b) {
        var ca = FileInfo.canonicalPath(a), cb = FileInfo.canonicalPath(b);
        return (ca !== "" && ca === cb) || FileInfo.cleanPath(a) === FileInfo.cleanPath(b);
    }

    // The name a level file gives the picture of `tile`, or "" when it has none.
    function pictureName(tile, levelDir) {
        var path = FileInfo.cleanPath(tile.imageFileName);
        var dir = FileInfo.path(path), name = FileInfo.fileName(path);
        if (/(^|\/)data\/art$/.test(dir))
            return "data/art/" + name;
        if (sameFolder(dir, levelDir))
            return name;
        return "";
    }

    // The size of the picture in `path`, or null when it cannot be read.
    // (A tile read from a saved map may not have its image loaded yet.)
    var sizes = {};
    function pictureSize(path) {
        if (sizes[path] === undefined) {
            var image = File.exists(path) ? new Image(path) : null;
            sizes[path] = image && image.width > 0 ? {width: image.width, height: image.height} : null;
        }
        return sizes[path];
    }

    function layersOf(list, into) {
        list.forEach(function (layer) {
            if (layer.isGroupLayer)
                layersOf(layer.layers, into);
            else
                into.push(layer);
        });
        return into;
    }

    function pad(text, width) {
        text = String(text);
        while (text.length < width)
            text += " ";
        return text;
    }

    // The level file's text for `map`, or {error} saying what keeps it from being one.
    function levelText(map, fileName) {
        fileName = absolute(fileName);
        var levelDir = FileInfo.path(fileName);
        var errors = [], rows = [], start = null, end = null;
        layersOf(map.layers, []).forEach(function (layer) {
            if (layer.isTileLayer) {
                if (layer.region().rects.length > 0)
                    errors.push("layer \"" + layer.name + "\" has tiles painted on it: a level's platforms are tile objects");
                return;
            }
            if (!layer.isObjectLayer)
                return;
            layer.objects.forEach(function (o) {
                var what = "object " + o.id + (o.name ? " (" + o.name + ")" : "");
                if (o.tile) {
                    var picture = pictureName(o.tile, levelDir);
                    if (picture === "")
                        errors.push(what + ": its picture " + o.tile.imageFileName +
                                    " is neither the game's (data/art) nor beside the level file");
                    if (o.rotation !== 0 || o.tileFlippedHorizontally || o.tileFlippedVertically)
                        errors.push(what + ": turned or flipped; the game draws pictures as they are");
                    var size = pictureSize(o.tile.imageFileName);
                    if (size && (pixel(o.width) !== size.width || pixel(o.height) !== size.height))
                        errors.push(what + ": resized; a platform is the size of its picture (" + size.width + " x " +
                                    size.height + ")");
                    var shellers = o.property("shellers");
                    shellers = shellers === undefined || shellers === "" ? 0 : Number(shellers);
                    if (!(shellers === Math.floor(shellers)))
                        errors.push(what + ": shellers is not a whole number: " + o.property("shellers"));
                    var placement = o.property("placement");
                    placement = placement === undefined || placement === "" ? "apart" : String(placement);
                    if (placement !== "apart" && placement !== "line")
                        errors.push(what + ": placement is apart or line, not " + placement);
                    rows.push({x: pixel(o.x), y: pixel(o.y), picture: picture, shellers: shellers, placement: placement});
                } else if (o.name === "start" && o.shape === MapObject.Point) {
                    if (start)
                        errors.push("two start objects");
                    var edge = o.property("edge");
                    edge = edge === undefined || edge === "" ? "feet" : String(edge);
                    if (edge !== "feet" && edge !== "top")
                        errors.push("the start's edge is feet or top, not " + edge);
                    start = {x: pixel(o.x), y: pixel(o.y), edge: edge};
                } else if (o.name === "end" && o.shape === MapObject.Point) {
                    if (end)
                        errors.push("two end objects");
                    end = {x: pixel(o.x)};
                } else {
                    errors.push(what + " is none of a level's: a tile object (a platform), or a point named start or end");
                }
            });
        });
        if (!start)
            errors.push("no start: a point object named start");
        if (!end)
            errors.push("no end: a point object named end");

        var settings = [];
        // A card is a picture, or words the game draws (card-title, and a card-line under it).
        var words = map.property("card-title");
        var hasWords = words !== undefined && words !== "";
        [["card", !hasWords, false], ["card-title", false, false], ["card-line", false, false], ["sky", true, false],
         ["card-time", true, true], ["speeds", true, true], ["kiwis", false, true]].forEach(function (p) {
            var value = map.property(p[0]);
            if (value === undefined || value === "") {
                if (p[1])
                    errors.push("the map has no property " + p[0]);
                return;
            }
            if (p[2] && Number(value) !== Math.floor(Number(value)))
                errors.push("the map's property " + p[0] + " is not a whole number: " + value);
            settings.push([p[0], p[2] ? Number(value) : String(value)]);
        });
        if (errors.length > 0)
            return {error: errors.join("\n")};

        var out = [];
        var comment = map.property("comment");
        if (comment !== undefined && comment !== "")
            String(comment).split("\n").forEach(function (line) {
                out.push(line === "" ? "#" : "# " + line);
            });
        out.push("zarvell2-level 1", "");
        var lines = {};
        settings.forEach(function (s) { lines[s[0]] = s[1]; });
        ["card", "card-title", "card-line"].forEach(function (key) {
            if (lines[key] !== undefined)
                out.push(pad(key, 11) + lines[key]);
        });
        out.push(pad("sky", 11) + lines.sky, pad("end", 11) + (end.x - start.x),
                 pad("start", 11) + start.x + " " + start.y + " " + start.edge,
                 pad("card-time", 11) + lines["card-time"], pad("speeds", 11) + lines.speeds);
        if (lines.kiwis !== undefined)
            out.push(pad("kiwis", 11) + lines.kiwis);
        out.push("");
        var width = 29;
        rows.forEach(function (r) { width = Math.max(width, r.picture.length + 1); });
        out.push("#    x      y     " + pad("picture", width) + "shellers  placement");
        rows.forEach(function (r) {
            out.push("row  " + pad(r.x, 7) + pad(r.y, 6) + pad(r.picture, width) + pad(r.shellers, 10) + r.placement);
        });
        return {text: out.join("\n") + "\n"};
    }

    function writeLevel(map, fileName) {
        var level = levelText(map, fileName);
        if (level.error) {
            // Shown in a dialog by the editor; printed too, for a map exported from the command line.
            console.error(fileName + ": not saved:\n" + level.error);
            return level.error;
        }
        var file = new TextFile(fileName, TextFile.WriteOnly);
        file.write(level.text);
        file.commit();
        return undefined;
    }

    tiled.registerMapFormat("zarvell2", {
        name: "Zarvell 2 level (*.level)",
        extension: "level",
        read: readLevel,
        write: writeLevel
    });

    // ---- Playing and checking ----

    // The program `name` (zarvell2 or zarvell2-check) for a level whose
    // game data is at `root`: $ZARVELL2_PROGRAM_DIR/name, a checkout's
    // build/name, the launcher installed beside this extension, or name on
    // the PATH. Returns [program, working folder].
    function program(name, root) {
        var dir = environment("ZARVELL2_PROGRAM_DIR");
        if (dir !== "" && File.exists(FileInfo.joinPaths(dir, name)))
            return [FileInfo.joinPaths(dir, name), root];
        if (root !== "" && File.exists(FileInfo.joinPaths(root, "build", name)))
            return [FileInfo.joinPaths(root, "build", name), root];
        var installed = FileInfo.cleanPath(FileInfo.joinPaths(here, "../../../games", name));
        if (File.exists(installed))
            return [installed, root];
        return [name, root];
    }

    // The open level's file, saved first when it has changes; "" after saying why there is none.
    function openLevel() {
        var asset = tiled.activeAsset;
        if (!asset || !asset.isTileMap) {
            tiled.alert("Open a Zarvell 2 level first.", "Zarvell 2");
            return "";
        }
        if (!/\.level$/.test(asset.fileName)) {
            tiled.alert("Save the map as a Zarvell 2 level (*.level) first: File > Save As.", "Zarvell 2");
            return "";
        }
        if (asset.modified) {
            tiled.trigger("Save");
            if (asset.modified)
                return "";
        }
        return asset.fileName;
    }

    // Runs `name` with `args` for the level `level`; logs and returns {status, out, err}.
    function run(name, args, level) {
        var root = gameDataRoot(FileInfo.path(level));
        var prog = program(name, root);
        var p = new Process();
        if (prog[1] !== "")
            p.workingDirectory = prog[1];
        tiled.log(prog[0] + " " + args.join(" "));
        var status = p.exec(prog[0], args, false);
        var err = p.readStdErr();
        var out = p.readStdOut() + err;
        p.close();
        out.split("\n").forEach(function (line) {
            if (line !== "")
                tiled.log(line);
        });
        if (status < 0) {
            err = name + " did not start (looked for " + prog[0] + ")\n" + err;
            out = err;
        }
        return {status: status, out: out, err: err};
    }

    var play = tiled.registerAction("Zarvell2Play", function () {
        var level = openLevel();
        if (level === "")
            return;
        var result = run("zarvell2", ["--levels", level], level);
        // 1 is the player quitting, or the game not starting: then it says so in
        // its own lines ("zarvell2: ...", "SDL says: ..."). Other lines, from
        // the libraries, are no failure.
        var notStarted = result.status === 1 && /^(zarvell2: |SDL says: )/m.test(result.err);
        if (result.status < 0 || result.status >= 2 || notStarted)
            tiled.alert(result.err, "Zarvell 2 did not play " + FileInfo.fileName(level) + " (status " + result.status + ")");
    });
    play.text = "Play in Zarvell 2";
    play.shortcut = "Ctrl+Alt+P";

    var check = tiled.registerAction("Zarvell2Check", function () {
        var level = openLevel();
        if (level === "")
            return;
        var result = run("zarvell2-check", [level], level);
        // The status in the title: 0 every level finished, 1 some not, 2 the files do not read.
        tiled.log("zarvell2-check ended with status " + result.status);
        tiled.alert(result.out, "zarvell2-check " + FileInfo.fileName(level) + ": status " + result.status);
    });
    check.text = "Check with zarvell2-check";
    check.shortcut = "Ctrl+Alt+K";

    tiled.extendMenu("Map", [{separator: true}, {action: "Zarvell2Play"}, {action: "Zarvell2Check"}]);
})();
