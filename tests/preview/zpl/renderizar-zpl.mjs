// Draws the first label of a ZPL II file with the independent renderer zpl-renderer-js.
// node renderizar-zpl.mjs JOB.zpl SAIDA.png LARGURA_MM ALTURA_MM PONTOS_POR_MM
import { ready } from "zpl-renderer-js";
import fs from "fs";

const [job, saida, largura, altura, pontos] = process.argv.slice(2);
const { api } = await ready;
// latin1 keeps every byte as it is.
const zpl = fs.readFileSync(job, "latin1");
const b64 = await api.zplToBase64Async(zpl, Number(largura), Number(altura), Number(pontos));
fs.writeFileSync(saida, Buffer.from(b64, "base64"));
