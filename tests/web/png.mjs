// PNG reading for the browser tests: 8-bit greyscale, RGB and RGBA images without interlacing
// (what Chromium's screenshots and the desktop program write), to RGBA rows from the top.
import zlib from "node:zlib";

export function decodePng(buffer) {
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    if (buffer.length < 8 || !signature.every((b, i) => buffer[i] === b)) {
        throw new Error("not a PNG file");
    }
    let offset = 8;
    let width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
    const data = [];
    while (offset + 8 <= buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString("latin1", offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            depth = body[8];
            colour = body[9];
            interlace = body[12];
        } else if (type === "IDAT") {
            data.push(body);
        } else if (type === "IEND") {
            break;
        }
        offset += 12 + length;
    }
    const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colour];
    if (depth !== 8 || !channels || interlace !== 0) {
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    if (raw.length < (stride + 1) * height) {
        throw new Error("PNG data cut short");
    }
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = rows.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[x - channels] : 0;
            const b = up ? up[x] : 0;
            const c = up && x >= channels ? up[x - channels] : 0;
            let v = line[x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
            out[x] = v & 255;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        const s = i * channels;
        if (channels >= 3) {
            rgba[i * 4] = rows[s];
            rgba[i * 4 + 1] = rows[s + 1];
            rgba[i * 4 + 2] = rows[s + 2];
        } else {
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rows[s];
        }
        rgba[i * 4 + 3] = channels === 4 ? rows[s + 3] : channels === 2 ? rows[s + 1] : 255;
    }
    return { width, height, rgba };
}

// How two images of one size differ: the share of pixels whose largest channel difference
// exceeds tolerance, and the mean absolute difference over all colour channels.
export function compareImages(a, b, tolerance = 8) {
    if (a.width !== b.width || a.height !== b.height) {
        return { sameSize: false, badShare: 1, mean: 255 };
    }
    let bad = 0, sum = 0;
    const n = a.width * a.height;
    for (let i = 0; i < n; ++i) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) {
            const d = Math.abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
            sum += d;
            worst = Math.max(worst, d);
        }
        if (worst > tolerance) ++bad;
    }
    return { sameSize: true, badShare: bad / n, mean: sum / (n * 3) };
}

export function pixelAt(image, x, y) {
    const i = (y * image.width + x) * 4;
    return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]];
}
